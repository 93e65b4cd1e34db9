// The digital read-out: a small modeless window with the positions of the
// X, Y and Z axes (modules 1, 2 and 6), their direction and error lamps,
// and a button per axis for its error status. Fed by the reports that the
// controller sends while it is shown.
#pragma once

#include "DROSetup.h"
#include "core/Reports.h"
#include "ui/dialog.h"

#include <cstdint>

class CQivCom;
struct DroAxis;

class CDRO : public ui::Dialog, public QivReportSink {
public:
    static constexpr uint32_t REPORT_ERROR = 15;
    static constexpr uint32_t REPORT_POSITION = 20;
    static constexpr uint32_t MAX_DEVICE = 32;

    explicit CDRO(CQivCom &com);

    bool OnInitDialog() override;
    bool DestroyWindow() override;

    // 1 for a device beyond 32 (ignored), else 0.
    uint32_t OnReport(uint32_t devNum, uint32_t cmdNum, uint32_t index, uint32_t data) override;
    void SetErrorLed(uint32_t module, bool on);
    void OnPositionReport(uint32_t module, uint32_t index, uint32_t data);
    // Lights each axis' error lamp while its stored report is not all zero.
    void RefreshErrorLeds();
    void OnAxisX();
    void OnAxisY();
    void OnAxisZ();

    struct ErrorReport {
        uint32_t Index = 0;
        uint32_t Data = 0;
    };
    const ErrorReport &storedError(uint32_t device) const { return m_Errors[device]; }
    CDROSetup &setup() { return m_Setup; }

    // 1 from OnInitDialog until DestroyWindow: the report store hands its
    // reports to the read-out then.
    uint32_t m_Shown = 0;

private:
    void OnAxis(const DroAxis &axis);

    CQivCom &m_Com;
    CDROSetup m_Setup;
    ErrorReport m_Errors[MAX_DEVICE + 1];
};
