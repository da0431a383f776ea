/*
 * Shows a linked token list one record at a time, in one group of fields for the token and one for
 * its attribute. The constructor flattens the list into a vector and numbers the attributes, then
 * builds the controls, and only then shows the first token. The Prev and Next buttons check the
 * range and call ShowToken or ShowAttribute, which write the fields through SetField. Changing the
 * token also returns the attribute group to the first attribute.
 */
#include "TokenViewDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

namespace {

// Eight hexadecimal digits, so record 10 reads "0000000a"; 0 stands for no record.
QString Identifier(unsigned long id) {
    return QString::asprintf("%08lx", id);
}

QString FieldText(const std::string& text) {
    return text.empty() ? QStringLiteral(" ")
                        : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString NameText(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

TokenViewDialog::TokenViewDialog(const MarkupToken& first, QWidget* parent) : QDialog(parent) {
    // Numbering runs on across tokens: with 2, 0 and 3 attributes, the first numbers stored are 1,
    // 0 and 3. The 0 marks a token without attributes and uses up no number.
    unsigned long nextAttributeId = 1;
    for (const MarkupToken* token = &first; token; token = token->next) {
        tokens_.push_back(token);
        firstAttributeId_.push_back(token->attributes.empty() ? 0 : nextAttributeId);
        nextAttributeId += token->attributes.size();
    }

    setWindowTitle(QStringLiteral("View Token List"));
    auto* layout = new QVBoxLayout(this);

    AddGroup(layout, QStringLiteral("Tag Node"),
             {{"Tag", IDC_TOKEN_TAG},
              {"Text", IDC_TOKEN_TEXT},
              {"Attributes", IDC_TOKEN_ATTRIBUTES},
              {"Next", IDC_TOKEN_NEXT},
              {"Length", IDC_TOKEN_LENGTH}},
             IDC_PREV_TOKEN, IDC_NEXT_TOKEN, [this](int step) {
                 // A step of -1 becomes the largest size_t, and adding it wraps around to token_ -
                 // 1. The test beforehand keeps the index from passing either end of the list.
                 if (step < 0 ? token_ > 0 : token_ + 1 < tokens_.size())
                     ShowToken(token_ + static_cast<std::size_t>(step));
             });
    AddGroup(layout, QStringLiteral("Tag Attribute Node"),
             {{"Attribute", IDC_ATTRIBUTE_NAME},
              {"Value", IDC_ATTRIBUTE_VALUE},
              {"Node", IDC_ATTRIBUTE_ID},
              {"Next", IDC_ATTRIBUTE_NEXT},
              {"Length", IDC_ATTRIBUTE_LENGTH}},
             IDC_PREV_ATTRIBUTE, IDC_NEXT_ATTRIBUTE, [this](int step) {
                 // A token without attributes leaves both buttons idle, since attribute_ is 0 and
                 // 0 + 1 is not below a size of 0.
                 if (step < 0 ? attribute_ > 0
                              : attribute_ + 1 < tokens_[token_]->attributes.size())
                     ShowAttribute(attribute_ + static_cast<std::size_t>(step));
             });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setProperty("ctrlId", 1);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    // Has to follow both AddGroup calls, because SetField can only fill fields that already exist.
    ShowToken(0);
}

void TokenViewDialog::AddGroup(QVBoxLayout* layout, const QString& title,
                               std::initializer_list<Field> fields, int prevId, int nextId,
                               const std::function<void(int)>& step) {
    auto* group = new QGroupBox(title, this);
    auto* form = new QFormLayout(group);
    for (const Field& f : fields) {
        auto* field = new QLineEdit(this);
        field->setReadOnly(true);
        field->setProperty("ctrlId", f.id);
        form->addRow(QString::fromLatin1(f.label), field);
    }
    auto* buttons = new QHBoxLayout;
    const std::tuple<const char*, int, int> kinds[] = {{"Prev", prevId, -1}, {"Next", nextId, 1}};
    for (const auto& [text, id, delta] : kinds) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        // Push buttons in a QDialog are auto-default otherwise, and Enter could then trigger Prev
        // or Next instead of OK.
        button->setAutoDefault(false);
        button->setProperty("ctrlId", id);
        // The lambda holds its own copy of step, since the parameter is a reference to a function
        // object that is gone by the time a button is clicked.
        connect(button, &QPushButton::clicked, this, [step, delta = delta] { step(delta); });
        buttons->addWidget(button);
    }
    form->addRow(buttons);
    layout->addWidget(group);
}

// Finds the field by its "ctrlId" among all descendants, as the line edits sit inside the group
// boxes. A number that no field carries changes nothing.
void TokenViewDialog::SetField(int id, const QString& text) {
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        if (field->property("ctrlId").toInt() == id) {
            field->setText(text);
            // Makes a long text show its beginning rather than its end.
            field->setCursorPosition(0);
        }
    }
}

void TokenViewDialog::ShowToken(std::size_t index) {
    if (index >= tokens_.size())
        return;
    // Set before ShowAttribute runs, which reads the attributes of tokens_[token_].
    token_ = index;
    const MarkupToken& token = *tokens_[index];
    SetField(IDC_TOKEN_TAG, NameText(MarkupTagName(token.type)));
    SetField(IDC_TOKEN_TEXT, FieldText(token.text));
    SetField(IDC_TOKEN_ATTRIBUTES, Identifier(firstAttributeId_[index]));
    // Numbers are one above the index, so the token after index 0 is number 2; the last token
    // shows 0.
    SetField(IDC_TOKEN_NEXT, Identifier(index + 1 < tokens_.size() ? index + 2 : 0));
    SetField(IDC_TOKEN_LENGTH, QString::number(token.length));
    ShowAttribute(0);
}

void TokenViewDialog::ShowAttribute(std::size_t index) {
    const auto& attributes = tokens_[token_]->attributes;
    // Reached for a token without attributes as well as for an index past the end; attribute_ goes
    // back to 0 so that the buttons continue from a valid position.
    if (index >= attributes.size()) {
        attribute_ = 0;
        SetField(IDC_ATTRIBUTE_NAME, QStringLiteral("Not exist"));
        SetField(IDC_ATTRIBUTE_VALUE, QStringLiteral(" "));
        SetField(IDC_ATTRIBUTE_ID, Identifier(0));
        SetField(IDC_ATTRIBUTE_NEXT, Identifier(0));
        SetField(IDC_ATTRIBUTE_LENGTH, QStringLiteral("0"));
        return;
    }
    attribute_ = index;
    const MarkupAttribute& attribute = attributes[index];
    const unsigned long id = firstAttributeId_[token_] + index;
    SetField(IDC_ATTRIBUTE_NAME, NameText(MarkupAttributeName(attribute.type)));
    // An attribute without a value and one with an empty value both appear as a single space.
    SetField(IDC_ATTRIBUTE_VALUE, FieldText(attribute.value.value_or(std::string())));
    SetField(IDC_ATTRIBUTE_ID, Identifier(id));
    SetField(IDC_ATTRIBUTE_NEXT, Identifier(index + 1 < attributes.size() ? id + 1 : 0));
    SetField(IDC_ATTRIBUTE_LENGTH, QString::number(attribute.length));
}
