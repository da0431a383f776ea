#include "CDirPage.h"

#include "media/MediaListFile.h"
#include "seqcore/LyricProtocol.h"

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

namespace {

constexpr int kTree = 1029, kList = 1030, kAdd = 1032, kTyped = 1033, kHint = 1034;
constexpr int kKindRadios = 1035, kRemove = 1038, kTreePath = 1039;
constexpr UINT kFirstHint = 272, kKindHints = 273;

} // namespace

CDirPage::CDirPage(const platform::ResourceBundle& bundle, const std::filesystem::path& configPath)
    : CSettingsPage(bundle, kTemplate, configPath), m_lists{CDirList(MEDIA_PICTURES, configPath),
                                                            CDirList(MEDIA_AVI, configPath),
                                                            CDirList(MEDIA_MPEG, configPath)} {}

QListWidget* CDirPage::List() const {
    return GetDlgItemAs<QListWidget>(kList);
}

bool CDirPage::OnInitDialog() {
    GetDlgItemAs<QLabel>(kHint)->setText(Bundle().LoadString(kFirstHint));
    GetDlgItemAs<QLabel>(kHint)->setWordWrap(true);
    const bool mpeg = platform::GetPrivateProfileInt("Mpeg", "Check", 0, ConfigPath()) != 0;
    for (int kind = 0; kind < 3; ++kind) {
        auto* radio = GetDlgItemAs<QAbstractButton>(kKindRadios + kind);
        radio->setChecked(kind == 0);
        connect(radio, &QAbstractButton::clicked, this, [this, kind] { SwitchKind(kind); });
    }
    // The MPEG folders are neither read nor written while MPEG clips are off.
    GetDlgItem(kKindRadios + MEDIA_MPEG)->setEnabled(mpeg);
    for (int kind = 0; kind < (mpeg ? 3 : 2); ++kind)
        m_lists[kind].LoadFolders();
    ShowFolders();

    // The file system's folders from "/", opened at the first picture folder or the home folder.
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setRootPath(QStringLiteral("/"));
    auto* tree = GetDlgItemAs<QTreeView>(kTree);
    tree->setModel(m_folders);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        tree->hideColumn(column);
    tree->setHeaderHidden(true);
    tree->sortByColumn(0, Qt::AscendingOrder);
    tree->setSortingEnabled(true);
    auto* path = GetDlgItemAs<QLabel>(kTreePath);
    connect(
        tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this, path](const QModelIndex& current) { path->setText(m_folders->filePath(current)); });
    const auto& pictures = m_lists[MEDIA_PICTURES].Folders();
    const QString start =
        pictures.empty() ? QDir::homePath() : QString::fromStdString(pictures.front());
    const QModelIndex startIndex = m_folders->index(start);
    tree->setCurrentIndex(startIndex);
    tree->scrollTo(startIndex);

    connect(GetDlgItemAs<QAbstractButton>(kAdd), &QAbstractButton::clicked, this, [this, path] {
        if (!path->text().isEmpty() && AddFolder(path->text()))
            MarkChanged();
        GetDlgItem(kTree)->setFocus();
    });
    connect(GetDlgItemAs<QAbstractButton>(kRemove), &QAbstractButton::clicked, this,
            &CDirPage::RemoveSelected);
    connect(GetDlgItemAs<QLineEdit>(kTyped), &QLineEdit::returnPressed, this, &CDirPage::AddTyped);
    List()->installEventFilter(this);
    return true;
}

bool CDirPage::AddFolder(const QString& folder) {
    for (int row = 0; row < List()->count(); ++row) {
        if (List()->item(row)->text() == folder)
            return false;
    }
    List()->addItem(folder);
    return true;
}

void CDirPage::AddTyped() {
    QString folder = GetDlgItemAs<QLineEdit>(kTyped)->text();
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
    if (row < 0 || List()->currentItem() == nullptr || !List()->currentItem()->isSelected())
        return;
    delete List()->takeItem(row);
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

void CDirPage::SwitchKind(int kind) {
    if (kind == m_kind)
        return;
    ListToFolders();
    GetDlgItemAs<QLabel>(kHint)->setText(Bundle().LoadString(kKindHints + UINT(kind)));
    m_kind = kind;
    ShowFolders();
    GetDlgItemAs<QLineEdit>(kTyped)->clear();
    GetDlgItem(kTree)->setFocus();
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
