// The IDE's one window: directory list, macro editor and terminal between
// two splitter bars, with toolbar and status panes. It owns the controller
// link, feeds the terminal from a 5 ms receive timer, and keeps its layout
// in the registry.
#pragma once

#include "ChildListCtrl.h"
#include "CrLfAcrossSlices.h"
#include "ComPort.h"
#include "ComSetupDialog.h"
#include "EditPanes.h"
#include "IdeLayout.h"
#include "IdeView.h"
#include "MacroNewDialog.h"
#include "MacroOperations.h"
#include "SlideBar.h"

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/frame.h"

class CMainFrame : public ui::Frame, public IdeView {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Makes the window at the stored place; false when a child failed.
    bool CreateFrame();

    int OnCreate() override;
    void OnSize(int type, int cx, int cy) override;
    void OnActivate(bool active) override;
    void OnTimer(std::uintptr_t id) override;
    bool DestroyWindow() override;

    void LayoutPanes();
    bool IsRxTimerOn() const { return m_RxTimerOn; }
    void EnableRxTimer(bool on) override;
    void SetInterfacePane(const std::string &text) override;
    void SetPortPane(const std::string &text);
    void SetLineColPane(int column, int line);
    void UpdatePortPane() override;
    // Open and Close commands and the port pane after the link's real state.
    void ShowLinkState();
    void SetCursorType(int kind) override;
    void TermPrint(uint32_t colour, const std::string &text) override;

    // Commands.
    void OnFileOpen();
    void OnFileSave();
    void OnEditCommand(int id);
    // View/Toolbar and View/Status Bar: show or hide the bar.
    void OnViewBar(int id);
    void OnOptionsVerbose();
    void OnOptionsTest();
    void OnOptionsBold();
    void OnOptionsAsciiTable();
    void OnExitProgram();
    void OnMacroNew() { m_NewDialog.DoModal(); }

    // IdeView.
    void FocusTerminalEnd() override { m_Terminal.FocusEnd(); }
    BoxAnswer ShowBox(const std::string &text, const std::string &caption, BoxButtons buttons,
                      BoxIcon icon) override;
    void ClearList() override;
    void AddMacroRow(const MacroRow &row) override;
    int RowCount() override { return m_List.GetItemCount(); }
    int GetSelectedRow() override { return m_List.GetSelectedRow(); }
    int SelectionMark() override { return m_List.HighlightedRow(); }
    void SelectRow(int row) override { m_List.SelectRow(row); }
    std::string GetMacroName(int row) override;
    int GetMacroSize(int row) override { return m_List.GetMacroSize(row); }
    int GetMacroInSize(int row) override { return m_List.GetMacroInSize(row); }
    int GetMacroLabels(int row) override { return m_List.GetMacroLabels(row); }
    void SetListCaption(const std::string &caption) override;
    std::string EditorText() override;
    void ClearEditor() override;
    void AppendEditor(const std::string &text) override;
    void SetCommCommands(bool openEnabled, bool closeEnabled) override;
    std::optional<std::string> FileDialog(bool save, const std::string &defaultExt,
                                          const std::string &initialName, const std::string &filter) override;

    // The parts, for the application and for tests.
    CComPort m_Link;
    MacroOperations m_Ops{m_Link, *this};
    IdeLayout m_Layout;
    int m_HSplit = 0;
    int m_VSplit = 0;
    uint32_t m_TestMode = 0;
    CSlideBar m_HorBar;
    CSlideBar m_VerBar;
    CEditTerm m_Terminal;
    CChildEdit m_Editor;
    CChildListCtrl m_List;
    ui::Static m_ListCaption;
    CMacroNewDialog m_NewDialog;
    CComSetupDialog m_SetupDialog;

private:
    void BindCommands();
    void ApplyFont();
    void OnDragEnd(int mode, ui::Point at);
    std::unique_ptr<ui::WaitCursor> m_WaitCursor;
    bool m_RxTimerOn = false;
    CrLfAcrossSlices m_RxCrLf; // received text only
    bool m_Destroying = false;
};
