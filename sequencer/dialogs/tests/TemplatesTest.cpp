// Every dialog template of the program's bundle, opened by the class that uses it: the class
// fills its controls as in the program, and every control it asks for by number must be in the
// template with the class it expects (a debug build stops at the first one that is not, naming
// dialog, number and class). A template no row opens fails the test, so each new template comes
// with its row. Shown, no control of a dialog comes nearer than its margin to the dialog's edge,
// no label shows a mnemonic's ampersand as text, and a sheet shows each tab's whole caption.

#include "DialogFixture.h"

#include "dialogs/CAboutDlg.h"
#include "dialogs/CChangeChannelDlg.h"
#include "dialogs/CGrooveQuantizeDlg.h"
#include "dialogs/CInterpolateSheet.h"
#include "dialogs/CNrpnDefineDlg.h"
#include "dialogs/CQuantizeDlg.h"
#include "dialogs/CShiftTimeDlg.h"
#include "dialogs/CSongInfoDlg.h"
#include "dialogs/CSyncWaitDlg.h"
#include "dialogs/CSysExReceiveDlg.h"
#include "dialogs/CTextEntryDlg.h"
#include "dialogs/CVelocityDlg.h"
#include "dialogs/CWaveDlg.h"
#include "dialogs/DropModeDlg.h"
#include "dialogs/EventFilterDlg.h"
#include "dialogs/HumanizeDialogs.h"
#include "dialogs/PositionDialogs.h"
#include "dialogs/RampDialogs.h"
#include "dialogs/RangeDialogs.h"
#include "dialogs/SelectDialogs.h"
#include "dialogs/TableDialogs.h"
#include "editors/CNoteEditDlg.h"
#include "editors/score/CLyricTextDlg.h"
#include "editors/stepinput/CStepInputDlg.h"
#include "settings/EchoDlg.h"
#include "settings/MIDIDevicePages.h"
#include "settings/ProgramSettingSheet.h"
#include "settings/RecordSettingSheet.h"
#include "settings/SettingSheet.h"
#include "settings/SoundFontBankDlg.h"
#include "settings/TimebaseDlg.h"

#include "platform/PropertySheet.h"
#include "platform/TemplateDialog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>

#include <functional>
#include <memory>
#include <set>

namespace {

// The templates whose users are not dialogs, and the tests that open them with their users.
const std::set<UINT> kOpenedElsewhere = {
    103,           // the edit tool bar (EditToolBarTest)
    185,           // the system-exclusive window's page (SysExViewTest)
    135, 902, 903, // the view settings' pages, over the three editors (ViewSettingsTest)
};

class Templates : public DialogFixture {
protected:
    struct Row {
        std::vector<UINT> templates; // a sheet's pages in page order
        std::function<QDialog*()> open;
    };

    std::vector<Row> All() {
        return {
            {{100}, [this] { return new CAboutDlg(*strings); }},
            {{101}, [this] { return new CSongInfoDlg(*strings, song); }},
            {{102}, [this] { return new CCopyRangeDlg(*strings, song, nullptr); }},
            {{104}, [this] { return new CPasteDlg(*strings, song, 0, false, nullptr); }},
            {{105}, [this] { return new CVelocityDlg(*strings, song); }},
            {{141},
             [this] {
                 auto* dialog = new CSoundFontBankDlg(*strings, nullptr);
                 dialog->SetMusic(song);
                 return dialog;
             }},
            {{143}, [this] { return new CWaveDlg(*strings, song, nullptr); }},
            {{153}, [this] { return new CNoteEditDlg(*strings); }},
            {{157, 158},
             [this] {
                 return new CSelectMIDIDevicesSheet(*strings, song, settings, 61256, nullptr);
             }},
            {{161}, [this] { return new CLyricTextDlg(*strings, QStringLiteral("la la")); }},
            {{183}, [this] { return new CTimebaseDlg(*strings, song, nullptr); }},
            {{186}, [this] { return new CSysExReceiveDlg(*strings, song, nullptr); }},
            {{187}, [this] { return new CTempoListDlg(*strings, song, nullptr); }},
            {{189}, [this] { return new CDropModeDlg(*strings, nullptr); }},
            {{190}, [this] { return new CStepInputDlg(*strings, song); }},
            {{191}, [this] { return new CRecordRegionDlg(*strings, song, {}, nullptr); }},
            {{195}, [this] { return new CFromThruDlg(*strings, song, nullptr); }},
            {{197}, [this] { return new CShiftTimeDlg(*strings, song); }},
            {{199}, [this] { return new CQuantizeDlg(song, *strings); }},
            {{200}, [this] { return new CGrooveQuantizeDlg(*strings, song); }},
            {{201},
             [this] {
                 return new CNrpnDefineDlg(*strings, song, nullptr, folder.Path() / "nrpn.dat");
             }},
            {{202},
             [this] { return new CTextEntryDlg(*strings, QStringLiteral("Text"), QString()); }},
            {{208}, [this] { return new CGotoPositionDlg(*strings, song, nullptr); }},
            {{211}, [this] { return new CControllerRampDlg(*strings, song, nullptr); }},
            {{212}, [this] { return new CEchoDlg(*strings, song, settings, nullptr); }},
            {{213}, [this] { return new CRandomizeDlg(*strings, song, nullptr); }},
            {{214}, [this] { return new CThinOutDlg(*strings, song, nullptr); }},
            {{215, 216}, [this] { return new CEventFilterDlg(*strings, song, nullptr); }},
            {{218}, [this] { return new CRecordSettingSheet(*strings, song, 61289, nullptr); }},
            {{219}, [this] { return new CSyncWaitDlg(*strings, song); }},
            {{222}, [this] { return new CChangeChannelDlg(*strings, song); }},
            {{904}, [this] { return new CTempoEntryDlg(*strings, {}, nullptr); }},
            {{905}, [this] { return new CMeterKeyEntryDlg(*strings, {}, nullptr); }},
            {{906}, [this] { return new CMeterKeyListDlg(*strings, song, nullptr); }},
            {{907}, [this] { return new CCutRangeDlg(*strings, song, 0, nullptr); }},
            {{909}, [this] { return new CSelectEventsDlg(*strings, song, nullptr); }},
            {{910}, [this] { return new CBeatSelectDlg(*strings, song, nullptr); }},
            {{911, 923, 912}, [this] { return new CSettingSheet(*strings, song, 61258, nullptr); }},
            {{913},
             [this] { return new CProgramSettingSheet(*strings, settings, 61257, nullptr); }},
            {{921, 207, 206, 915, 916, 920, 918, 917},
             [this] { return new CInterpolateSheet(*strings, song); }},
            {{922}, [this] { return new CTempoRampDlg(*strings, song, nullptr); }},
        };
    }
};

// The controls of a shown dialog that lie within 6 px of its edges, each by its number or its
// text. Labels and group boxes count as controls, numbered or not.
QStringList ControlsAtTheEdge(const QWidget& dialog) {
    constexpr int kMargin = 6;
    const QRect inner = dialog.rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    QStringList found;
    for (const QWidget* control : dialog.findChildren<QWidget*>()) {
        const QVariant number = control->property("ctrlId");
        const bool isControl = number.isValid() || qobject_cast<const QLabel*>(control) ||
                               qobject_cast<const QGroupBox*>(control) ||
                               qobject_cast<const QAbstractButton*>(control);
        if (!isControl || !control->isVisibleTo(&dialog) || control->size().isEmpty())
            continue;
        const QRect place(control->mapTo(&dialog, QPoint(0, 0)), control->size());
        if (!inner.contains(place))
            found << QStringLiteral("%1 %2 at (%3,%4 %5x%6) in %7x%8")
                         .arg(QString::fromLatin1(control->metaObject()->className()),
                              number.isValid() ? number.toString()
                                               : control->property("text").toString())
                         .arg(place.x())
                         .arg(place.y())
                         .arg(place.width())
                         .arg(place.height())
                         .arg(dialog.width())
                         .arg(dialog.height());
    }
    return found;
}

// The labels of a dialog whose mnemonic has no field to go to, so the ampersand shows as text.
QStringList AmpersandsShown(const QWidget& dialog) {
    QStringList found;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        const QString text = label->text();
        if (label->buddy() == nullptr && text.contains(u'&') && !text.contains(u"&&") &&
            label->textFormat() != Qt::RichText && !Qt::mightBeRichText(text))
            found << text;
    }
    return found;
}

// The templates of the bundle, by number.
std::set<UINT> BundleTemplates() {
    std::set<UINT> numbers;
    for (const QString& name : QDir(QStringLiteral(":/rOstra/dialogs")).entryList({"*.ui"}))
        numbers.insert(name.section(u'.', 0, 0).toUInt());
    return numbers;
}

TEST_F(Templates, EveryTemplateOpensWithTheControlsItsClassAsksFor) {
    LoadRealSong();
    std::set<UINT> opened = kOpenedElsewhere;
    for (const Row& row : All()) {
        SCOPED_TRACE(row.templates.front());
        std::unique_ptr<QDialog> dialog(row.open());
        if (auto* sheet = dynamic_cast<platform::PropertySheet*>(dialog.get())) {
            sheet->show();
            ASSERT_EQ(sheet->GetPageCount(), int(row.templates.size()));
            for (int page = 0; page < sheet->GetPageCount(); ++page) {
                ASSERT_TRUE(sheet->SetActivePage(page));
                EXPECT_TRUE(sheet->GetPage(page)->IsOpened());
                EXPECT_EQ(sheet->GetPage(page)->Caption(),
                          strings->DialogTitle(row.templates[std::size_t(page)]));
                QCoreApplication::sendPostedEvents();
                const QTabBar* tabs = sheet->findChild<QTabBar*>();
                EXPECT_GE(tabs->width(), tabs->sizeHint().width()) << "tabs cut or hidden";
                const QStringList atTheEdge = ControlsAtTheEdge(*sheet);
                EXPECT_TRUE(atTheEdge.isEmpty())
                    << "page " << row.templates[std::size_t(page)] << ": "
                    << atTheEdge.join(QStringLiteral("; ")).toStdString();
            }
        } else {
            auto* templated = dynamic_cast<platform::TemplateDialog*>(dialog.get());
            ASSERT_NE(templated, nullptr);
            EXPECT_TRUE(templated->HasTemplate());
            EXPECT_EQ(templated->windowTitle(), strings->DialogTitle(row.templates.front()));
            templated->show(); // fills the controls
            QCoreApplication::sendPostedEvents();
            const QStringList atTheEdge = ControlsAtTheEdge(*templated);
            EXPECT_TRUE(atTheEdge.isEmpty()) << atTheEdge.join(QStringLiteral("; ")).toStdString();
        }
        QCoreApplication::sendPostedEvents();
        const QStringList ampersands = AmpersandsShown(*dialog);
        EXPECT_TRUE(ampersands.isEmpty()) << ampersands.join(QStringLiteral("; ")).toStdString();
        dialog->hide();
        opened.insert(row.templates.begin(), row.templates.end());
    }
    QStringList missing;
    for (UINT number : BundleTemplates())
        if (!opened.count(number))
            missing << QString::number(number);
    EXPECT_TRUE(missing.isEmpty())
        << "templates no class opens here: " << missing.join(u' ').toStdString();
}

} // namespace
