#pragma once
// The small window that shows a rebuild of the media lists: the folder (static 1024), the file
// name (static 1025) and a progress bar (1023). It stays up until the rebuild allows it to
// close; Enter and Escape do nothing before that.
//
// GUI thread; each change is painted at once, since the rebuild holds the thread.

#include "media/CMediaList.h"

#include "platform/TemplateDialog.h"

class CListProgressDlg final : public platform::TemplateDialog, public ListProgress {
public:
    CListProgressDlg(const platform::ResourceBundle& bundle, QWidget* parent = nullptr);

    // Shows the window top-most at (20, 20) with its caption.
    void Open();
    // Lets the window close and closes it.
    void Close();

    void ShowFolder(const std::string& folder) override;
    void ShowName(const std::string& name) override;
    void SetRange(int count) override;
    void SetPos(int position) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void SetText(int id, const std::string& text);

    const platform::ResourceBundle& m_bundle;
    bool m_mayClose = false;
};
