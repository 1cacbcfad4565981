#ifndef APP_LAUNCHERDIALOG_H
#define APP_LAUNCHERDIALOG_H

#include "app/SetupStatus.h"
#include "skin/BitmapButton.h"
#include "skin/HyperlinkControl.h"
#include "skin/SkinnedDialog.h"

// The launcher's only window: greets the user, runs the setup when Continue is
// pressed, and then closes, or shows what went wrong with the one control
// that helps (Browse for another extraction place, or the download link).
class LauncherDialog : public SkinnedDialog {
public:
    explicit LauncherDialog(HWND parent);
    ~LauncherDialog();

    // The download address for Windows Installer on the running platform.
    static const char* InstallerDownloadTarget();

protected:
    BOOL OnInitDialog();
    void DoDataExchange(DataExchange& exchange);
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    HyperlinkControl m_link;
    Control m_editMessage;
    BitmapButton m_btnCancel;
    BitmapButton m_btnContinue;
    BitmapButton m_btnBrowse;
    Control m_editPath;
    String m_strPath;
    HICON m_hIcon;
    HFONT m_fontMessage;
    HFONT m_fontLink;

private:
    void OnContinue();
    void OnBrowse();
    void OnClose();
    // Shows the state that a run's status leaves; the id of the button that
    // then takes the focus.
    int ShowRunOutcome(SetupStatus status);
    bool OnPaint();
    void DeleteFonts();
};

#endif
