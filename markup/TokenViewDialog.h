#pragma once
// The token viewer ("View Token List"): steps through a document's tokens and each token's
// attributes. Records are identified by their ordinal numbers, counted from 1 in list order
// (attributes across the whole document).

#include "MarkupToken.h"

#include <QDialog>

#include <functional>
#include <initializer_list>
#include <vector>

class TokenViewDialog : public QDialog {
    Q_OBJECT
public:
    // Control numbers of the fields and buttons (each control carries its number in the dynamic
    // property "ctrlId").
    enum : int {
        IDC_PREV_TOKEN = 1001,
        IDC_NEXT_TOKEN = 1002,
        IDC_PREV_ATTRIBUTE = 1003,
        IDC_TOKEN_TEXT = 1004,
        IDC_NEXT_ATTRIBUTE = 1005,
        IDC_TOKEN_TAG = 1006,
        IDC_TOKEN_ATTRIBUTES = 1007,
        IDC_TOKEN_LENGTH = 1009,
        IDC_TOKEN_NEXT = 1013,
        IDC_ATTRIBUTE_VALUE = 1014,
        IDC_ATTRIBUTE_NAME = 1015,
        IDC_ATTRIBUTE_ID = 1016,
        IDC_ATTRIBUTE_LENGTH = 1017,
        IDC_ATTRIBUTE_NEXT = 1018,
    };

    // Shows `first` and the tokens linked after it; they must outlive the dialog.
    explicit TokenViewDialog(const MarkupToken& first, QWidget* parent = nullptr);

    void ShowToken(std::size_t index);
    void ShowAttribute(std::size_t index);

private:
    struct Field {
        const char* label;
        int id;
    };
    // A group of read-only fields with its Prev and Next buttons, which call step(-1), step(1).
    void AddGroup(class QVBoxLayout* layout, const QString& title,
                  std::initializer_list<Field> fields, int prevId, int nextId,
                  const std::function<void(int)>& step);
    void SetField(int id, const QString& text);

    std::vector<const MarkupToken*> tokens_;
    std::vector<unsigned long> firstAttributeId_; // per token; 0 for none
    std::size_t token_ = 0;
    std::size_t attribute_ = 0;
};
