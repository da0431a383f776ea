#pragma once
// The lyric text dialog: a text, typed or loaded from a text file, that the lyric strip makes
// into one syllable or spreads as syllables. Result() tells which after IDOK; it stays
// RESULT_CANCELLED when the dialog was cancelled.
//
// GUI thread.

#include "platform/TemplateDialog.h"

#include <QString>

class CLyricTextDlg : public platform::TemplateDialog {
public:
    enum EndResult {
        RESULT_CANCELLED = 1,
        RESULT_SPREAD = 2,       // the text is spread as syllables
        RESULT_ONE_SYLLABLE = 3, // the text is one syllable
    };
    // The longest text file taken; a longer one is refused with a message.
    static constexpr qint64 kMaxFileBytes = 32767;

    CLyricTextDlg(const platform::ResourceBundle& bundle, const QString& text,
                  QWidget* parent = nullptr);

    const QString& Text() const { return m_text; }
    int Result() const { return m_result; }

    // Takes the text of a lyric text file (its bytes up to the first NUL); false when the file
    // cannot be read, or holds more than kMaxFileBytes (then after saying so).
    bool LoadFile(const QString& path);

protected:
    bool OnInitDialog() override;

private:
    void OnLoad();
    void EndWith(EndResult result);

    const platform::ResourceBundle& m_bundle;
    QString m_text;
    int m_result = RESULT_CANCELLED;
};
