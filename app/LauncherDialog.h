#ifndef APP_LAUNCHERDIALOG_H
#define APP_LAUNCHERDIALOG_H

#include "app/CommandLine.h"
#include "app/SetupStatus.h"
#include "skin/BitmapButton.h"
#include "skin/HyperlinkControl.h"
#include "skin/SkinnedDialog.h"

// The launcher's only window: greets the user, runs the setup when Continue is
// pressed, and then closes, or shows what went wrong with the one control
// that helps (Browse for another extraction place, or the download link).
class LauncherDialog : public SkinnedDialog {
public:
    // `options` are the switches the dialog run hands to the installer; they
    // outlive the dialog.
    LauncherDialog(HWND parent, const SetupOptions& options);
    ~LauncherDialog();

    // After the dialog has ended: whether Continue handed the package over,
    // the installer's process (the caller waits for it and closes it), and
    // whether a run was tried and how the last one ended.
    bool HandedOver() const { return m_bHandedOver; }
    HANDLE TakeInstaller();
    bool Ran() const { return m_bRan; }
    SetupStatus LastStatus() const { return m_lastStatus; }

    // The string that holds the download address for Windows Installer on
    // the running platform.
    static UINT InstallerDownloadTarget();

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
    const SetupOptions& m_options;
    HANDLE m_hInstaller;
    bool m_bHandedOver;
    bool m_bRan;
    bool m_bRunning;
    SetupStatus m_lastStatus;
    int m_nShownPercent;
    DWORD m_dwLastShown;

    // Extraction calls this between chunks: the percentage goes into the
    // message area and the window answers its messages.
    static void OnProgress(void* dialog, int percent);
    void ShowProgress(int percent);
    // The run tells the name of each prerequisite it starts.
    static void OnPrerequisite(void* dialog, const char* name);
    // Shows string `format` of the table with `name` (text) and `number`
    // put in: "%s" and "%lu".
    void ShowFormatted(UINT format, const char* name, DWORD number);

    void OnContinue();
    void OnBrowse();
    void OnClose();
    // Shows the message of a run that stopped, in Unicode where the
    // windows are: string `id` of the table, or the text itself when 0.
    void ShowRunMessage(SetupStatus status, const String& message, UINT id);
    // Shows the state that a run's status leaves; the id of the button that
    // then takes the focus.
    int ShowRunOutcome(SetupStatus status);
    bool OnPaint();
    void DeleteFonts();
};

#endif
