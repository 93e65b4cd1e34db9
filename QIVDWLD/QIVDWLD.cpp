/*
 * Runs the downloader through checks that can each stop it with a warning box: the library
 * version, then opening the link, then the interface version. When no interface answers, the user
 * may open the setup window, and the version is asked again until the user declines, the setup
 * fails or a version comes back. The link is closed after that loop, whatever its outcome.
 */
#include "QIVDWLD.h"

#include "QIVCOM.h"
#include "ui/message_box.h"
#include "ui/types.h"

namespace {

// Libraries reporting less than this are refused before any link is opened.
constexpr double MIN_DLL_VERSION = 0.96;
// Interface versions from this value up take downloads. A version of 0 is treated as no interface
// answering.
constexpr uint32_t FIRST_DOWNLOAD_VERSION = 100;

int Warning(const char *text, const char *caption, std::uint32_t buttons = ui::MB_OK) {
    return ui::MessageBox(nullptr, text, caption, buttons | ui::MB_ICONWARNING);
}

} // namespace

bool CQIVDWLDApp::InitInstance() {
    ui::Application::InitInstance();
    // Turns on the transaction log when the arguments hold /v in either case.
    if (HasTransactionSwitch(m_CommandLine))
        m_ShowTransactions = 1;
    if (m_ShowTransactions) {
        QivComDebug(-1);
        char first[] = "Starting QIV Download Utility.\r";
        QivComUserMessage(first);
    }
    if (QivComGetDLLVersion() < MIN_DLL_VERSION) {
        Warning("Update the QIVCOM.DLL file!", "QIV Downloader: Incompatiable DLL Version.");
        return false;
    }
    if (QivComOpen() == 0) {
        Warning("Failed to open device.\nCheck communication port and connections.",
                "QIV Downloader: Unable to open communication port.");
        return false;
    }
    // The library's negative results count as new versions here, so that
    // the download window itself reports what went wrong.
    auto version = static_cast<uint32_t>(QivComInterfaceVersion());
    // For example, version 95 gets the warning and ends. Version 0 offers the setup window and
    // asks again only if the user presses OK and QivComShowSetup returns nonzero.
    for (;;) {
        if (version >= FIRST_DOWNLOAD_VERSION) {
            QivComShowDownLoad();
            break;
        }
        if (version != 0) {
            Warning("This version of the interface does not\nsupport firmware downloads.",
                    "QIV Downloader: Incompatiable Interface Version.");
            break;
        }
        if (Warning("Would you like to open the communication setup window?",
                    "QIV Downloader: Unable to estabish communications.", ui::MB_OKCANCEL) != ui::IDOK ||
            QivComShowSetup() == 0)
            break;
        version = static_cast<uint32_t>(QivComInterfaceVersion());
    }
    // Reached from every exit of the loop; the earlier returns come before the link is opened.
    QivComClose();
    return false;
}
