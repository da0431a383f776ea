/*
 * Edits three folder lists, one for each media kind, through a single list box. The box holds the
 * working copy of the current kind; the other kinds wait in m_lists, and switching or applying
 * copies the box back first. Folders come from the tree or the typed line, and each real change
 * marks its kind. Apply rewrites only the marked kinds and then posts one notice that names them.
 */
#include "CDirPage.h"

#include "media/MediaListFile.h"
#include "seqcore/LyricProtocol.h"

#include "rTuncfgIds.h"

#include "platform/Profile.h"
#include "platform/ResourceBundle.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>

// The array is indexed by media kind, so the order here must agree with the MEDIA_ values.
CDirPage::CDirPage(const platform::ResourceBundle& bundle, const std::filesystem::path& configPath)
    : CSettingsPage(bundle, dlg::Folders, configPath), m_lists{CDirList(MEDIA_PICTURES, configPath),
                                                               CDirList(MEDIA_AVI, configPath),
                                                               CDirList(MEDIA_MPEG, configPath)} {}

QListWidget* CDirPage::List() const {
    return GetDlgItemAs<QListWidget>(ctl::folders::List);
}

bool CDirPage::OnInitDialog() {
    GetDlgItemAs<QLabel>(ctl::folders::Hint)->setText(Bundle().LoadString(str::FirstHint));
    GetDlgItemAs<QLabel>(ctl::folders::Hint)->setWordWrap(true);
    const bool mpeg = platform::GetPrivateProfileInt("Mpeg", "Check", 0, ConfigPath()) != 0;
    // The radio buttons' ids follow one another in the order of the kinds, from Pictures on.
    for (int kind = 0; kind < 3; ++kind) {
        auto* radio = GetDlgItemAs<QAbstractButton>(ctl::folders::Pictures + kind);
        radio->setChecked(kind == 0);
        connect(radio, &QAbstractButton::clicked, this, [this, kind] { SwitchKind(kind); });
    }
    // The MPEG folders are neither read nor written while MPEG clips are off.
    GetDlgItem(ctl::folders::Pictures + MEDIA_MPEG)->setEnabled(mpeg);
    // With MPEG off the third list stays empty. Its disabled button keeps SwitchKind from reaching
    // it, so it is never marked as changed and Apply cannot overwrite the stored folders with
    // nothing.
    for (int kind = 0; kind < (mpeg ? 3 : 2); ++kind)
        m_lists[kind].LoadFolders();
    ShowFolders();

    // The file system's folders from "/", opened at the first picture folder or the home folder.
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setRootPath(QStringLiteral("/"));
    auto* tree = GetDlgItemAs<QTreeView>(ctl::folders::Tree);
    tree->setModel(m_folders);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        tree->hideColumn(column);
    tree->setHeaderHidden(true);
    tree->sortByColumn(0, Qt::AscendingOrder);
    tree->setSortingEnabled(true);
    auto* path = GetDlgItemAs<QLabel>(ctl::folders::TreePath);
    // setModel() gives the tree a new selection model, so this connection has to come after it. It
    // also has to come before setCurrentIndex() below, so that the starting folder already appears
    // in the path label.
    connect(
        tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this, path](const QModelIndex& current) { path->setText(m_folders->filePath(current)); });
    const auto& pictures = m_lists[MEDIA_PICTURES].Folders();
    const QString start =
        pictures.empty() ? QDir::homePath() : QString::fromStdString(pictures.front());
    const QModelIndex startIndex = m_folders->index(start);
    tree->setCurrentIndex(startIndex);
    tree->scrollTo(startIndex);

    connect(GetDlgItemAs<QAbstractButton>(ctl::folders::Add), &QAbstractButton::clicked, this,
            [this, path] {
                // A folder that is already listed changes nothing, so the page is not marked as
                // modified for it.
                if (!path->text().isEmpty() && AddFolder(path->text()))
                    MarkChanged();
                GetDlgItem(ctl::folders::Tree)->setFocus();
            });
    connect(GetDlgItemAs<QAbstractButton>(ctl::folders::Remove), &QAbstractButton::clicked, this,
            &CDirPage::RemoveSelected);
    connect(GetDlgItemAs<QLineEdit>(ctl::folders::Typed), &QLineEdit::returnPressed, this,
            &CDirPage::AddTyped);
    List()->installEventFilter(this);
    return true;
}

// Searches the box and not m_lists, since the current kind's entry there is out of date until
// ListToFolders() runs.
bool CDirPage::AddFolder(const QString& folder) {
    for (int row = 0; row < List()->count(); ++row) {
        if (List()->item(row)->text() == folder)
            return false;
    }
    List()->addItem(folder);
    return true;
}

void CDirPage::AddTyped() {
    QString folder = GetDlgItemAs<QLineEdit>(ctl::folders::Typed)->text();
    // "/home/" becomes "/home", the form in which the tree gives its paths, so that the duplicate
    // check can match them. The root "/" is kept by the length test.
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return; // a folder that does not exist is ignored
    if (!AddFolder(folder))
        return;
    List()->setCurrentRow(List()->count() - 1);
    MarkChanged();
}

void CDirPage::RemoveSelected() {
    const int row = List()->currentRow();
    // A list can have a current row that is not selected; nothing is removed then.
    if (row < 0 || List()->currentItem() == nullptr || !List()->currentItem()->isSelected())
        return;
    // takeItem() passes the item to the caller, who must delete it.
    delete List()->takeItem(row);
    // The selection stays at the same row or moves to the new last one: after row 2 of three is
    // removed, min(2, 1) gives row 1.
    if (List()->count() > 0)
        List()->setCurrentRow(std::min(row, List()->count() - 1));
    MarkChanged();
}

bool CDirPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == List() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        RemoveSelected();
        return true;
    }
    return CSettingsPage::eventFilter(watched, event);
}

// The order matters: ListToFolders() stores the box under the old m_kind, and ShowFolders() fills
// it from the new one. A click on the button already chosen returns early and so keeps the typed
// text.
void CDirPage::SwitchKind(int kind) {
    if (kind == m_kind)
        return;
    ListToFolders();
    GetDlgItemAs<QLabel>(ctl::folders::Hint)
        ->setText(Bundle().LoadString(str::PicturesHint + UINT(kind)));
    m_kind = kind;
    ShowFolders();
    GetDlgItemAs<QLineEdit>(ctl::folders::Typed)->clear();
    GetDlgItem(ctl::folders::Tree)->setFocus();
}

void CDirPage::ListToFolders() {
    CDirList& list = m_lists[m_kind];
    list.Clear();
    for (int row = 0; row < List()->count(); ++row)
        list.Append(List()->item(row)->text().toStdString());
}

void CDirPage::ShowFolders() {
    List()->clear();
    for (const std::string& folder : m_lists[m_kind].Folders())
        List()->addItem(QString::fromStdString(folder));
}

void CDirPage::MarkChanged() {
    m_changed[m_kind] = true;
    SetModified();
}

// The box may hold edits that are not yet in m_lists, so it is copied back first. The notice has
// one bit for each kind: changes to kinds 0 and 2 give 1 | 4 = 5. Clearing the marks makes a
// second Apply without edits do nothing.
void CDirPage::OnApply() {
    ListToFolders();
    LPARAM notice = 0;
    for (int kind = 0; kind < 3; ++kind) {
        if (!m_changed[kind])
            continue;
        m_lists[kind].WriteLists();
        notice |= LPARAM(1) << kind;
        m_changed[kind] = false;
    }
    if (notice != 0)
        PostDisplayNotice(LCMD_LISTS_CHANGED, notice);
}
