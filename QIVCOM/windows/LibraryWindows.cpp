/*
 * Owns the setup dialog and the read-out, and stays registered on the communication object for its
 * whole lifetime.
 */
#include "LibraryWindows.h"

#include "core/QivCom.h"

CLibraryWindows::CLibraryWindows(CQivCom &com) : m_SetupDialog(com), m_DRO(com), m_Com(com) {
    m_Com.SetWindows(this);
}

CLibraryWindows::~CLibraryWindows() {
    // Clears the registration only while it is still this object's, so a windows object installed
    // later is not unhooked.
    if (m_Com.Windows() == this)
        m_Com.SetWindows(nullptr);
    CloseLinkWindows();
}

int CLibraryWindows::ShowSetup() {
    if (m_SetupDialog.IsWindow()) {
        m_SetupDialog.ShowWindow(ui::SW_RESTORE);
        m_SetupDialog.SetFocus();
        // An open dialog is brought forward and 1 is returned, instead of starting a second modal
        // run.
        return 1;
    }
    return m_SetupDialog.DoModal();
}

void CLibraryWindows::ShowDRO() {
    if (!m_DRO.IsWindow())
        m_DRO.Create();
    m_DRO.ShowWindow(ui::SW_SHOW);
}

void CLibraryWindows::CloseLinkWindows() {
    if (m_DRO.IsWindow())
        m_DRO.DestroyWindow();
}
