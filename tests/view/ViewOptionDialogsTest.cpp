// The drawing view's option dialogs, answered as a user would: the values
// they show, what their OK refuses with which message, what they give back
// or store, and that Cancel leaves everything as it was.
#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "settings/CodeGenerationSections.h"
#include "settings/DrawingGenerationSections.h"
#include "settings/FloorPlanSections.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "tests/view/PlanViewFixture.h"
#include "ui/GModalDialog.h"
#include "ui/XMessageBox.h"
#include "view/ui/CContrainteOptionDialog.h"
#include "view/ui/CDialogAccrochage.h"
#include "view/ui/CDialogChevauchementTexte.h"
#include "view/ui/CDialogFiltreAffichageVisees.h"
#include "view/ui/CDialogFiltreObjets.h"
#include "view/ui/CDialogGenererAltitudes.h"
#include "view/ui/CDialogImportAutocad.h"
#include "view/ui/CDialogJoystickAngleZ.h"
#include "view/ui/CDialogModifierEntites.h"
#include "view/ui/CDialogModifierPriorite.h"
#include "view/ui/CDialogRegenerer.h"
#include "view/ui/CDialogRemplacerCode.h"
#include "view/ui/CDialogReseau.h"
#include "view/ui/CExtractionLotDialog.h"
#include "view/ui/CModifierAltitudesDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

struct OptionDialogs : ::testing::Test {
    OptionDialogs() {
        kst::test::EnsureApplication();
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return platform::kIdOk;
        });
    }
    ~OptionDialogs() override {
        SetXMessageBoxResponder(nullptr);
        GModalDialog::SetResponder(nullptr);
    }
    // Runs the dialog, lets fill change its controls, then presses OK; the
    // dialog's result (-1: OK was refused and it stays open).
    int PressOk(GModalDialog& dialog, const std::function<void(GModalDialog&)>& fill = {}) {
        return Press(dialog, platform::kIdOk, fill);
    }
    int Press(GModalDialog& dialog, int button, const std::function<void(GModalDialog&)>& fill = {}) {
        GModalDialog::SetResponder([&](GModalDialog& d) {
            if (fill) fill(d);
            d.Press(button);
            return d.Result();
        });
        return dialog.Run();
    }
    // The message boxes shown since the last call.
    std::vector<std::string> Shown() { return std::exchange(messages, {}); }

    kst::test::IsolatedUserFolders folders;
    std::vector<std::string> messages;
};

void SetText(GModalDialog& d, int id, const char* text) {
    ASSERT_NE(qobject_cast<QLineEdit*>(d.GetDlgItem(id)), nullptr) << id;
    platform::SetControlText(d.GetDlgItem(id), QString::fromUtf8(text));
}
std::string TextOf(GModalDialog& d, int id) {
    auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(id));
    return edit ? edit->text().toStdString() : "<none>";
}
void Check(GModalDialog& d, int id, bool on) {
    auto* box = qobject_cast<QAbstractButton*>(d.GetDlgItem(id));
    ASSERT_NE(box, nullptr) << id;
    box->setChecked(on);
}
bool IsChecked(GModalDialog& d, int id) {
    auto* box = qobject_cast<QAbstractButton*>(d.GetDlgItem(id));
    return box && box->isChecked();
}
void Choose(GModalDialog& d, int id, const char* name) {
    auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(id));
    ASSERT_NE(combo, nullptr) << id;
    combo->setCurrentIndex(combo->findText(QString::fromUtf8(name)));
}
std::string Chosen(GModalDialog& d, int id) {
    auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(id));
    return combo ? combo->currentText().toStdString() : "<none>";
}
QListWidget* List(GModalDialog& d, int id) {
    return qobject_cast<QListWidget*>(d.GetDlgItem(id));
}
void SelectRows(GModalDialog& d, int id, std::initializer_list<const char*> names) {
    QListWidget* list = List(d, id);
    ASSERT_NE(list, nullptr);
    for (const char* name : names) {
        auto found = list->findItems(QString::fromUtf8(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        found[0]->setSelected(true);
    }
}
std::vector<std::string> Rows(QListWidget* list, bool selectedOnly) {
    std::vector<std::string> rows;
    for (int i = 0; list && i < list->count(); ++i)
        if (!selectedOnly || list->item(i)->isSelected()) rows.push_back(list->item(i)->text().toStdString());
    return rows;
}

void AddLayer(CKestDoc& doc, const char* name) {
    doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, name));
}

// ---- text overlap ----

struct TextOverlap : OptionDialogs {
    TextOverlap() {
        for (const char* name : {"VOIRIE", "POUB", "BATI", "ALTI"})
            AddLayer(doc, name);
    }
    CKestDoc doc;
};

TEST_F(TextOverlap, ThePercentageMustLieFrom1To100) {
    struct Case {
        const char* percent;
        bool accepted;
    } cases[] = {{"0", false}, {"101", false}, {"-5", false}, {"1", true}, {"100", true}, {"37", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        std::vector<std::string> layers;
        std::int32_t percent = 50;
        CDialogChevauchementTexte dialog(&doc, layers, percent);
        const int result = PressOk(dialog, [&](GModalDialog& d) {
            SelectRows(d, CDialogChevauchementTexte::kLayers, {"BATI"});
            SetText(d, CDialogChevauchementTexte::kPercent, c.percent);
        });
        if (c.accepted) {
            EXPECT_EQ(result, platform::kIdOk);
            EXPECT_TRUE(Shown().empty());
            EXPECT_EQ(percent, std::stoi(c.percent));
        } else {
            EXPECT_EQ(result, -1) << "the dialog stays open";
            EXPECT_EQ(Shown(), std::vector<std::string>{GetString(54218)});
            EXPECT_EQ(percent, 50);
            EXPECT_TRUE(layers.empty());
        }
    }
}

TEST_F(TextOverlap, GivesTheChosenLayersInListOrderThenTheExclusionLayer) {
    std::vector<std::string> layers;
    std::int32_t percent = 20;
    CDialogChevauchementTexte dialog(&doc, layers, percent);
    std::vector<std::string> listed;
    std::string exclusion;
    ASSERT_EQ(PressOk(dialog,
                      [&](GModalDialog& d) {
                          listed = Rows(List(d, CDialogChevauchementTexte::kLayers), false);
                          exclusion = Chosen(d, CDialogChevauchementTexte::kExclusion);
                          // Chosen against the list's order: the result keeps the list's.
                          SelectRows(d, CDialogChevauchementTexte::kLayers, {"VOIRIE", "ALTI"});
                          Choose(d, CDialogChevauchementTexte::kExclusion, "BATI");
                      }),
              platform::kIdOk);
    EXPECT_EQ(exclusion, "POUB") << "the exclusion layer starts at POUB";
    ASSERT_EQ(listed.size(), 4u);
    std::vector<std::string> expected;
    for (const std::string& name : listed)
        if (name == "VOIRIE" || name == "ALTI") expected.push_back(name);
    expected.push_back("BATI");
    EXPECT_EQ(layers, expected);
}

TEST_F(TextOverlap, RefusesNoSearchLayerAndNoExclusionLayer) {
    std::vector<std::string> layers;
    std::int32_t percent = 20;
    CDialogChevauchementTexte none(&doc, layers, percent);
    EXPECT_EQ(PressOk(none), -1);
    EXPECT_EQ(Shown(), std::vector<std::string>{GetString(54217)});

    CDialogChevauchementTexte noExclusion(&doc, layers, percent);
    EXPECT_EQ(PressOk(noExclusion,
                      [](GModalDialog& d) {
                          SelectRows(d, CDialogChevauchementTexte::kLayers, {"BATI"});
                          qobject_cast<QComboBox*>(d.GetDlgItem(CDialogChevauchementTexte::kExclusion))
                              ->setCurrentIndex(-1);
                      }),
              -1);
    EXPECT_EQ(Shown(), std::vector<std::string>{GetString(54219)});
    EXPECT_TRUE(layers.empty());
}

TEST_F(TextOverlap, SelectAllChoosesEveryLayer) {
    std::vector<std::string> layers;
    std::int32_t percent = 20;
    CDialogChevauchementTexte dialog(&doc, layers, percent);
    ASSERT_EQ(PressOk(dialog, [](GModalDialog& d) { d.Press(CDialogChevauchementTexte::kSelectAll); }),
              platform::kIdOk);
    EXPECT_EQ(layers.size(), 5u);
    EXPECT_EQ(layers.back(), "POUB");
}

// ---- theme and date filter ----

struct ObjectFilter : OptionDialogs {
    ObjectFilter() {
        const std::pair<const char*, const char*> codes[] = {
            {"ARBRE", "Végétal|Mobilier"}, {"BORNE", ""}, {"BANC", "Mobilier|Voirie"}, {"HAIE", "Végétal"}};
        for (const auto& [name, themes] : codes) {
            auto code = std::make_unique<CCode>(name, CCode::kPoint, &doc);
            code->m_strTheme = themes;
            doc.m_arrCodes.Add(std::move(code));
        }
    }
    static void SetDate(GModalDialog& d, int id, const QDateTime& when) {
        auto* picker = qobject_cast<QDateTimeEdit*>(d.GetDlgItem(id));
        ASSERT_NE(picker, nullptr);
        picker->setDateTime(when);
    }
    CKestDoc doc;
};

TEST_F(ObjectFilter, ListsTheDistinctThemesInOrderOfFirstAppearance) {
    EXPECT_EQ(CDialogFiltreObjets::CodificationThemes(doc),
              (std::vector<std::string>{"Végétal", "Mobilier", "Voirie"}));
    XObjectFilterChoice choice;
    CDialogFiltreObjets dialog(&doc, choice);
    std::vector<std::string> shown;
    ASSERT_EQ(PressOk(dialog,
                      [&](GModalDialog& d) {
                          shown = Rows(List(d, CDialogFiltreObjets::kThemes), false);
                          d.Press(CDialogFiltreObjets::kAll);
                          EXPECT_EQ(Rows(List(d, CDialogFiltreObjets::kThemes), true).size(), 3u);
                          d.Press(CDialogFiltreObjets::kNone);
                          EXPECT_TRUE(Rows(List(d, CDialogFiltreObjets::kThemes), true).empty());
                          SelectRows(d, CDialogFiltreObjets::kThemes, {"Voirie", "Végétal"});
                      }),
              platform::kIdOk);
    EXPECT_EQ(shown, (std::vector<std::string>{"Végétal", "Mobilier", "Voirie"}));
    EXPECT_EQ(choice.themes, (std::vector<std::string>{"Végétal", "Voirie"}));
}

TEST_F(ObjectFilter, AStartAfterTheEndIsRefusedEqualDatesPass) {
    const QDateTime start(QDate(2021, 1, 1), QTime(10, 0));
    struct Case {
        QDateTime end;
        bool accepted;
    } cases[] = {{QDateTime(QDate(2021, 1, 1), QTime(9, 59)), false},
                 {start, true},
                 {QDateTime(QDate(2021, 1, 1), QTime(10, 1)), true},
                 {QDateTime(QDate(2020, 12, 31), QTime(23, 0)), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end.toString().toStdString());
        XObjectFilterChoice choice;
        choice.limited = 1;
        CDialogFiltreObjets dialog(&doc, choice);
        const int result = PressOk(dialog, [&](GModalDialog& d) {
            SelectRows(d, CDialogFiltreObjets::kThemes, {"Mobilier"});
            SetDate(d, CDialogFiltreObjets::kFrom, start);
            SetDate(d, CDialogFiltreObjets::kTo, c.end);
        });
        if (c.accepted) {
            EXPECT_EQ(result, platform::kIdOk);
            EXPECT_TRUE(Shown().empty());
            EXPECT_EQ(choice.from, platform::DateTime::FromParts(2021, 1, 1, 10, 0));
            EXPECT_EQ(choice.to.m_status, platform::DateTime::Valid);
            EXPECT_EQ(choice.limited, 1);
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(Shown(),
                      std::vector<std::string>{"La date de début doit être antérieure à la date de fin"});
            EXPECT_TRUE(choice.themes.empty()) << "a refused OK hands nothing over";
        }
    }
}

TEST_F(ObjectFilter, ARefusedOkThenAnAcceptedOneListsEachThemeOnce) {
    XObjectFilterChoice choice;
    choice.limited = 1;
    CDialogFiltreObjets dialog(&doc, choice);
    GModalDialog::SetResponder([&](GModalDialog& d) {
        SelectRows(d, CDialogFiltreObjets::kThemes, {"Mobilier"});
        SetDate(d, CDialogFiltreObjets::kFrom, QDateTime(QDate(2021, 1, 2), QTime(0, 0)));
        SetDate(d, CDialogFiltreObjets::kTo, QDateTime(QDate(2021, 1, 1), QTime(0, 0)));
        d.Press(platform::kIdOk);
        EXPECT_EQ(d.Result(), -1);
        SetDate(d, CDialogFiltreObjets::kTo, QDateTime(QDate(2021, 1, 3), QTime(0, 0)));
        d.Press(platform::kIdOk);
        return d.Result();
    });
    EXPECT_EQ(dialog.Run(), platform::kIdOk);
    EXPECT_EQ(choice.themes, std::vector<std::string>{"Mobilier"});
}

TEST_F(ObjectFilter, ThePickersStartAtTheCallersDatesAndWorkOnlyWithTheLimitSet) {
    for (std::int16_t limited : {0, 1}) {
        SCOPED_TRACE(limited);
        XObjectFilterChoice choice;
        choice.limited = limited;
        choice.from = platform::DateTime::FromParts(2019, 5, 17, 8, 30);
        choice.to = platform::DateTime::FromParts(2019, 6, 1, 18, 45);
        CDialogFiltreObjets dialog(&doc, choice);
        Press(dialog, platform::kIdCancel, [&](GModalDialog& d) {
            auto* from = qobject_cast<QDateTimeEdit*>(d.GetDlgItem(CDialogFiltreObjets::kFrom));
            auto* to = qobject_cast<QDateTimeEdit*>(d.GetDlgItem(CDialogFiltreObjets::kTo));
            ASSERT_TRUE(from && to);
            EXPECT_EQ(from->displayFormat(), "dd/MM/yyyy HH:mm");
            EXPECT_EQ(from->dateTime(), QDateTime(QDate(2019, 5, 17), QTime(8, 30)));
            EXPECT_EQ(to->dateTime(), QDateTime(QDate(2019, 6, 1), QTime(18, 45)));
            EXPECT_EQ(from->isEnabled(), limited != 0);
            EXPECT_EQ(to->isEnabled(), limited != 0);
            EXPECT_EQ(IsChecked(d, CDialogFiltreObjets::kLimit), limited != 0);
        });
    }
}

TEST(ObjectFilterDates, GoToTheCalendarAndBackToTheSameSecond) {
    const QDateTime moments[] = {
        QDateTime(QDate(2021, 1, 1), QTime(10, 0)), QDateTime(QDate(1899, 12, 30), QTime(0, 0)),
        QDateTime(QDate(1850, 3, 4), QTime(23, 59, 59)), QDateTime(QDate(2024, 2, 29), QTime(12, 34, 56))};
    for (const QDateTime& when : moments) {
        SCOPED_TRACE(when.toString().toStdString());
        const platform::DateTime value = CDialogFiltreObjets::FromQt(when);
        EXPECT_EQ(value.m_status, platform::DateTime::Valid);
        EXPECT_EQ(CDialogFiltreObjets::ToQt(value), when);
    }
    EXPECT_EQ(CDialogFiltreObjets::FromQt(QDateTime()).m_status, platform::DateTime::Invalid);
    EXPECT_FALSE(CDialogFiltreObjets::ToQt({0.0, platform::DateTime::Null}).isValid());
}

// ---- 3D direction sliders ----

class AngleServices : public FakeAppServices {
public:
    explicit AngleServices(double halfTurn) : m_half(halfTurn) {}
    double AngleToRadian(double a) const override { return a * kPi / m_half; }
    double RadianToAngle(double r) const override { return r * m_half / kPi; }
    double AngleUnitToRadian(double a) const override { return a * kPi / m_half; }
    double RadianToAngleUnit(double r) const override { return r * m_half / kPi; }

private:
    double m_half;
};

struct DirectionSliders : OptionDialogs {
    DirectionSliders() { view.SetWindow(&window); }
    ~DirectionSliders() override { view.SetWindow(nullptr); }
    void Look(double a, double e) {
        const platform::drawing::Vector3d d(std::sin(a) * std::cos(e), -std::cos(a) * std::cos(e),
                                            std::sin(e));
        const platform::drawing::Vector3d up(-std::sin(a) * std::sin(e), std::cos(a) * std::sin(e),
                                             std::cos(e));
        const platform::drawing::Point3d target(0, 0, 0);
        view.SetCamera(target + 50 * d, target, up, 2, 1);
    }
    CKestDoc doc;
    kst::test::PlanWindow window;
    kst::test::PlanView view{&doc};
};

TEST_F(DirectionSliders, RunInTheApplicationsAngleUnit) {
    struct Case {
        double halfTurn;
        int azimuthMax, elevationMax;
        const char* h;
        const char* v;
    } cases[] = {{180, 360, 90, "H135", "V30"}, {200, 400, 100, "H150", "V33"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.halfTurn);
        AngleServices unit(c.halfTurn);
        Look(135 * kPi / 180, 30 * kPi / 180);
        const platform::drawing::Point3d eye = view.gs.Position();
        CDialogJoystickAngleZ dialog(view);
        Press(dialog, platform::kIdCancel, [&](GModalDialog& d) {
            auto* azimuth = qobject_cast<QSlider*>(d.GetDlgItem(CDialogJoystickAngleZ::kAzimuthSlider));
            auto* elevation = qobject_cast<QSlider*>(d.GetDlgItem(CDialogJoystickAngleZ::kElevationSlider));
            ASSERT_TRUE(azimuth && elevation);
            EXPECT_EQ(azimuth->minimum(), 0);
            EXPECT_EQ(azimuth->maximum(), c.azimuthMax);
            EXPECT_EQ(elevation->minimum(), 0);
            EXPECT_EQ(elevation->maximum(), c.elevationMax);
            EXPECT_EQ(azimuth->value(), std::stoi(c.h + 1));
            EXPECT_EQ(elevation->value(), std::stoi(c.v + 1));
            EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDialogJoystickAngleZ::kAzimuthLabel)).toStdString(),
                      c.h);
            EXPECT_EQ(
                platform::ControlText(d.GetDlgItem(CDialogJoystickAngleZ::kElevationLabel)).toStdString(),
                c.v);
            EXPECT_NEAR((view.gs.Position() - eye).norm(), 0, 1e-9) << "placing the thumbs turns nothing";
            // A move turns the view and rewrites its label.
            elevation->setValue(c.elevationMax / 2);
            EXPECT_EQ(
                platform::ControlText(d.GetDlgItem(CDialogJoystickAngleZ::kElevationLabel)).toStdString(),
                "V" + std::to_string(c.elevationMax / 2));
            EXPECT_NEAR(dialog.Elevation(), kPi / 4, 1e-12);
        });
    }
}

// ---- altitude placement ----

struct AltitudePlacement : OptionDialogs {
    AltitudePlacement() { AddLayer(doc, "ALTI_EXCLU"); }
    CKestDoc doc;
};

TEST_F(AltitudePlacement, OnlyQuadrantPlacementAloneNeedsAnExistingExclusionLayer) {
    WriteKeyGenerer("ANCIEN", 77, 1.5, 1.5, 2.0, 2.5, 3, 0.25);
    struct Case {
        std::vector<int> boxes; // ticked among 2992, 2993, 2994
        const char* layer;
        bool accepted;
        std::int32_t mode;
        const char* stored;
    } cases[] = {
        {{2994}, "", false, 4, "ANCIEN"},
        {{2992, 2994}, "", true, 5, "ANCIEN"},
        {{2994}, "ALTI_EXCLU", true, 4, "ALTI_EXCLU"},
        {{2993}, "ALTI_EXCLU", true, 2, "ANCIEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        WriteKeyGenerer("ANCIEN", 77, 1.5, 1.5, 2.0, 2.5, 3, 0.25);
        std::int32_t mode = 1;
        CDialogGenererAltitudes dialog(&doc, mode);
        const int result = PressOk(dialog, [&](GModalDialog& d) {
            for (int id : {2992, 2993, 2994})
                Check(d, id, std::find(c.boxes.begin(), c.boxes.end(), id) != c.boxes.end());
            Choose(d, CDialogGenererAltitudes::kExclusion, c.layer);
            SetText(d, CDialogGenererAltitudes::kThreshold, "0.8");
        });
        std::string layer;
        std::int32_t flags = 0, prec = 0;
        double px = 0, py = 0, ax = 0, ay = 0, seuil = 0;
        ReadKeyGenerer(layer, flags, px, py, ax, ay, prec, seuil);
        EXPECT_EQ(flags, 77) << "the other values of the section stay";
        EXPECT_EQ(prec, 3);
        EXPECT_EQ(ay, 2.5);
        if (c.accepted) {
            EXPECT_EQ(result, platform::kIdOk);
            EXPECT_EQ(mode, c.mode);
            EXPECT_EQ(layer, c.stored);
            EXPECT_NEAR(seuil, 0.8, 1e-9);
            EXPECT_TRUE(Shown().empty());
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(mode, 1);
            EXPECT_EQ(Shown(), std::vector<std::string>{GetString(53346)});
            EXPECT_NEAR(seuil, 0.25, 1e-9) << "nothing written";
        }
    }
}

TEST_F(AltitudePlacement, OpensWithTheStoredLayerAndAZeroThresholdWhenNoneIsStored) {
    std::int32_t mode = 1;
    CDialogGenererAltitudes fresh(&doc, mode);
    Press(fresh, platform::kIdCancel, [](GModalDialog& d) {
        EXPECT_TRUE(IsChecked(d, 2992));
        EXPECT_FALSE(IsChecked(d, 2993));
        EXPECT_DOUBLE_EQ(std::stod(TextOf(d, CDialogGenererAltitudes::kThreshold)), 0.0);
    });
    WriteKeyGenerer("ALTI_EXCLU", 1, 1.5, 1.5, 1.5, 0, 2, 1.25);
    CDialogGenererAltitudes stored(&doc, mode);
    Press(stored, platform::kIdCancel, [](GModalDialog& d) {
        EXPECT_EQ(Chosen(d, CDialogGenererAltitudes::kExclusion), "ALTI_EXCLU");
        EXPECT_DOUBLE_EQ(std::stod(TextOf(d, CDialogGenererAltitudes::kThreshold)), 1.25);
    });
}

// ---- sketch set name ----

TEST_F(OptionDialogs, ASetNameIsTrimmedAndMayNotBeEmpty) {
    struct Case {
        const char* typed;
        const char* name; // null: refused
    } cases[] = {{"", nullptr}, {"   ", nullptr}, {"  Lot A ", "Lot A"}, {"Rez", "Rez"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string name = "Ancien";
        CDialogReseau dialog(false, name);
        const int result = PressOk(dialog, [&](GModalDialog& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), GetString(54200));
            auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(CDialogReseau::kName));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->selectedText(), "Ancien") << "the current name is selected, ready to be replaced";
            SetText(d, CDialogReseau::kName, c.typed);
        });
        if (c.name) {
            EXPECT_EQ(result, platform::kIdOk);
            EXPECT_EQ(name, c.name);
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(Shown(), std::vector<std::string>{GetString(54201)});
            EXPECT_EQ(name, "Ancien");
        }
    }
    std::string name;
    CDialogReseau creating(true, name);
    Press(creating, platform::kIdCancel,
          [](GModalDialog& d) { EXPECT_EQ(d.windowTitle().toStdString(), GetString(54199)); });
}

// ---- lot extraction layers ----

TEST_F(OptionDialogs, LotLayersAreCheckedInTheirOrderAndStoredOnceAllExist) {
    CKestDoc doc;
    for (const char* name : {"LOTS", "NOMS_LOTS", "PIECES", "NOMS_PIECES"})
        AddLayer(doc, name);
    const int ids[] = {CExtractionLotDialog::kLots, CExtractionLotDialog::kLotNames,
                       CExtractionLotDialog::kRooms, CExtractionLotDialog::kRoomNames};
    const char* names[] = {"LOTS", "NOMS_LOTS", "PIECES", "NOMS_PIECES"};
    struct Case {
        std::vector<int> missing; // indexes into ids
        unsigned message;
    } cases[] = {{{0, 1, 2, 3}, 58682}, {{1, 2, 3}, 58685}, {{2, 3}, 58683}, {{3}, 58684}, {{1, 3}, 58685}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        XLotLayers layers;
        CExtractionLotDialog dialog(&doc, layers);
        EXPECT_EQ(PressOk(dialog,
                          [&](GModalDialog& d) {
                              for (int i = 0; i < 4; ++i)
                                  Choose(d, ids[i],
                                         std::find(c.missing.begin(), c.missing.end(), i) != c.missing.end()
                                             ? ""
                                             : names[i]);
                          }),
                  -1);
        EXPECT_EQ(Shown(), std::vector<std::string>{GetString(c.message)});
    }
    XLotLayers layers{"LOTS", "NOMS_LOTS", "PIECES", "NOMS_PIECES"};
    CExtractionLotDialog dialog(&doc, layers);
    ASSERT_EQ(PressOk(dialog), platform::kIdOk) << "the given names are shown chosen";
    std::string a, b, r, n;
    ReadKeyExtractionLots(a, b, r, n);
    EXPECT_EQ(a + "," + b + "," + r + "," + n, "LOTS,NOMS_LOTS,PIECES,NOMS_PIECES");
}

// ---- object snap ----

TEST_F(OptionDialogs, EachSnapBoxIsItsBit) {
    const std::pair<int, int> boxes[] = {{2329, 0}, {3806, 1}, {2330, 2}, {2334, 3},  {3485, 4},  {2331, 5},
                                         {2333, 6}, {2336, 7}, {2335, 8}, {2680, 10}, {2681, 11}, {4976, 14}};
    for (const auto& [id, bit] : boxes) {
        SCOPED_TRACE(id);
        CCadView::XSnapSettings settings;
        settings.modes = static_cast<std::int16_t>(0x7FFF & ~(1 << bit));
        CDialogAccrochage dialog(settings);
        const int box = id;
        ASSERT_EQ(PressOk(dialog,
                          [box](GModalDialog& d) {
                              EXPECT_FALSE(IsChecked(d, box));
                              Check(d, box, true);
                          }),
                  platform::kIdOk);
        EXPECT_EQ(settings.modes & (1 << bit), 1 << bit);
        // The bits without a box are kept as they were.
        EXPECT_EQ(settings.modes & (1 << 9), 1 << 9);
    }
}

// ---- regeneration ----

TEST_F(OptionDialogs, RegenerationShowsTheStoredChoiceAndStoresItOnOkOnly) {
    WriteKeyRegeneration(0, 25);
    std::int16_t limited = 9, count = 9;
    CDialogRegenerer cancelled(limited, count);
    Press(cancelled, platform::kIdCancel, [](GModalDialog& d) {
        EXPECT_FALSE(IsChecked(d, CDialogRegenerer::kLimited));
        EXPECT_EQ(TextOf(d, CDialogRegenerer::kCount), "25");
        Check(d, CDialogRegenerer::kLimited, true);
    });
    std::int16_t storedLimited = 0, storedCount = 0;
    ReadKeyRegeneration(storedLimited, storedCount);
    EXPECT_EQ(storedLimited, 0);

    CDialogRegenerer dialog(limited, count);
    ASSERT_EQ(PressOk(dialog,
                      [](GModalDialog& d) {
                          Check(d, CDialogRegenerer::kLimited, true);
                          SetText(d, CDialogRegenerer::kCount, "12");
                      }),
              platform::kIdOk);
    EXPECT_EQ(limited, 1);
    EXPECT_EQ(count, 12);
    ReadKeyRegeneration(storedLimited, storedCount);
    EXPECT_EQ(storedLimited, 1);
    EXPECT_EQ(storedCount, 12);
}

TEST_F(OptionDialogs, RegenerationNeedsAPositiveCountAndStoresNothingUntilThen) {
    struct Case {
        const char* count;
        bool closes;
    } cases[] = {{"0", false}, {"-3", false}, {"1", true}, {"250", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        WriteKeyRegeneration(0, 7);
        std::int16_t limited = 0, count = 0;
        CDialogRegenerer dialog(limited, count);
        const int result = PressOk(dialog, [&c](GModalDialog& d) {
            Check(d, CDialogRegenerer::kLimited, true);
            SetText(d, CDialogRegenerer::kCount, c.count);
        });
        std::int16_t storedLimited = -1, storedCount = -1;
        ReadKeyRegeneration(storedLimited, storedCount);
        if (c.closes) {
            EXPECT_EQ(result, platform::kIdOk);
            EXPECT_TRUE(Shown().empty());
            EXPECT_EQ(storedLimited, 1);
            EXPECT_EQ(storedCount, std::stoi(c.count));
        } else {
            EXPECT_EQ(result, -1) << "the dialog stays open";
            EXPECT_EQ(Shown(), std::vector<std::string>{GetString(54207)});
            EXPECT_EQ(storedLimited, 0) << "nothing stored";
            EXPECT_EQ(storedCount, 7);
            EXPECT_EQ(count, 0) << "nothing given back";
        }
    }
}

// ---- bulk edit dialogs ----

TEST_F(OptionDialogs, PolylineEditsShowTheirDefaultsAndChangeOnOkOnly) {
    XPolylineEditOptions options;
    CDialogModifierEntites cancelled(options);
    Press(cancelled, platform::kIdCancel, [](GModalDialog& d) {
        for (int id : {CDialogModifierEntites::kArcs, CDialogModifierEntites::kCut,
                       CDialogModifierEntites::kTwoVertex})
            EXPECT_TRUE(IsChecked(d, id)) << id;
        EXPECT_DOUBLE_EQ(std::stod(TextOf(d, CDialogModifierEntites::kChord)), 0.05);
        EXPECT_EQ(TextOf(d, CDialogModifierEntites::kMaxVertices), "48");
        Check(d, CDialogModifierEntites::kCut, false);
    });
    EXPECT_EQ(options.cutLong, 1);
    CDialogModifierEntites dialog(options);
    ASSERT_EQ(PressOk(dialog,
                      [](GModalDialog& d) {
                          Check(d, CDialogModifierEntites::kArcs, false);
                          SetText(d, CDialogModifierEntites::kChord, "0.2");
                          SetText(d, CDialogModifierEntites::kMaxVertices, "200");
                      }),
              platform::kIdOk);
    EXPECT_EQ(options.arcsToSegments, 0);
    EXPECT_DOUBLE_EQ(options.chordDistance, 0.2);
    EXPECT_EQ(options.maxVertices, 200);
    EXPECT_EQ(options.cutLong, 1);
    EXPECT_EQ(options.twoVertexToLines, 1);
}

TEST_F(OptionDialogs, AltitudeShiftGivesTheLayerAndTheShiftToTheMillimetre) {
    CKestDoc doc;
    AddLayer(doc, "ALTI");
    AddLayer(doc, "TEXTES");
    std::string layer;
    double shift = 0;
    CModifierAltitudesDialog dialog(&doc, layer, shift);
    ASSERT_EQ(PressOk(dialog,
                      [](GModalDialog& d) {
                          EXPECT_DOUBLE_EQ(std::stod(TextOf(d, CModifierAltitudesDialog::kShift)), 0.0);
                          Choose(d, CModifierAltitudesDialog::kLayer, "ALTI");
                          SetText(d, CModifierAltitudesDialog::kShift, "-0.125");
                      }),
              platform::kIdOk);
    EXPECT_EQ(layer, "ALTI");
    EXPECT_DOUBLE_EQ(shift, -0.125);
    EXPECT_TRUE(Shown().empty());

    // A name the drawing has no layer of, or none at all, keeps it open.
    for (const char* typed : {"ABSENT", ""}) {
        SCOPED_TRACE(typed);
        std::string kept = "ALTI";
        double keptShift = 2;
        CModifierAltitudesDialog refused(&doc, kept, keptShift);
        EXPECT_EQ(PressOk(refused,
                          [typed](GModalDialog& d) {
                              auto* combo =
                                  qobject_cast<QComboBox*>(d.GetDlgItem(CModifierAltitudesDialog::kLayer));
                              ASSERT_NE(combo, nullptr);
                              combo->setEditable(true);
                              combo->setEditText(QString::fromUtf8(typed));
                              SetText(d, CModifierAltitudesDialog::kShift, "1");
                          }),
                  -1);
        EXPECT_EQ(Shown(), std::vector<std::string>{std::string("Le plan ") + typed + " n'existe pas"});
        EXPECT_EQ(kept, "ALTI");
        EXPECT_DOUBLE_EQ(keptShift, 2);
    }
}

TEST_F(OptionDialogs, APickedCodeFillsThePriorityDialogsCodeAndKeepsTheTypedPriority) {
    CKestDoc doc;
    for (const char* name : {"ARBRE", "BORDURE"})
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kSymbol, &doc));
    std::vector<std::pair<bool, int>> asked;
    std::string code;
    std::int32_t priority = 0;
    CDialogModifierPriorite dialog(&doc, code, priority, [&](bool symbols, int kind, std::string& name) {
        asked.emplace_back(symbols, kind);
        name = kind == 2 ? "BORDURE" : "ARBRE";
        return kind != 1; // the oriented picker is cancelled
    });
    ASSERT_EQ(PressOk(dialog,
                      [](GModalDialog& d) {
                          EXPECT_EQ(TextOf(d, CDialogModifierPriorite::kPriority), "0");
                          SetText(d, CDialogModifierPriorite::kPriority, "7");
                          d.Press(CDialogModifierPriorite::kPunctual);
                          EXPECT_EQ(TextOf(d, CDialogModifierPriorite::kCode), "ARBRE");
                          d.Press(CDialogModifierPriorite::kOriented);
                          EXPECT_EQ(TextOf(d, CDialogModifierPriorite::kCode), "ARBRE");
                          d.Press(CDialogModifierPriorite::kAlignment);
                          EXPECT_EQ(TextOf(d, CDialogModifierPriorite::kPriority), "7");
                      }),
              platform::kIdOk);
    EXPECT_EQ(asked, (std::vector<std::pair<bool, int>>{{true, -1}, {true, 1}, {false, 2}}));
    EXPECT_EQ(code, "BORDURE");
    EXPECT_EQ(priority, 7);
}

TEST_F(OptionDialogs, ThePriorityDialogRefusesAnEmptyOrUnknownCode) {
    CKestDoc doc;
    doc.m_arrCodes.Add(std::make_unique<CCode>("ARB", CCode::kSymbol, &doc));
    struct Case {
        const char* code;
        int beeps;
        std::vector<std::string> shown;
    } cases[] = {{"", 1, {}},
                 {"XYZ", 0, {"Le code XYZ n'est pas défini"}},
                 {"ARBRE", 0, {"Le code ARBRE n'est pas défini"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string code = "BORD";
        std::int32_t priority = 3;
        CDialogModifierPriorite dialog(&doc, code, priority, nullptr);
        const int beeps = platform::BeepCount();
        EXPECT_EQ(PressOk(dialog,
                          [&c](GModalDialog& d) {
                              SetText(d, CDialogModifierPriorite::kCode, c.code);
                              SetText(d, CDialogModifierPriorite::kPriority, "12");
                          }),
                  -1);
        EXPECT_EQ(platform::BeepCount(), beeps + c.beeps);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(code, "BORD");
        EXPECT_EQ(priority, 3);
    }
}

struct CodeReplacement : OptionDialogs {
    ~CodeReplacement() override { CDialogRemplacerCode::SetFileAskers(nullptr, nullptr); }
    kst::test::TempDir dir;
};

TEST_F(CodeReplacement, PairsAreAddedRemovedAndGivenBackInListOrderOnOk) {
    std::vector<std::string> pairs{"A > B"};
    CDialogRemplacerCode cancelled(pairs);
    Press(cancelled, platform::kIdCancel, [](GModalDialog& d) {
        EXPECT_EQ(Rows(List(d, CDialogRemplacerCode::kList), false), std::vector<std::string>{"A > B"});
        SetText(d, CDialogRemplacerCode::kOld, "X");
        SetText(d, CDialogRemplacerCode::kNew, "Y");
        d.Press(CDialogRemplacerCode::kAdd);
    });
    EXPECT_EQ(pairs, std::vector<std::string>{"A > B"});

    CDialogRemplacerCode dialog(pairs);
    const int beeps = platform::BeepCount();
    ASSERT_EQ(
        PressOk(dialog,
                [](GModalDialog& d) {
                    List(d, CDialogRemplacerCode::kList)->setCurrentRow(-1);
                    d.Press(CDialogRemplacerCode::kRemove); // none current
                    for (auto [from, to] :
                         {std::pair{" MUR ", "MURET"}, {"ARB", "ARBRE"}, {"ARB", "ARBRE"}, {"", "VIDE"}}) {
                        SetText(d, CDialogRemplacerCode::kOld, from);
                        SetText(d, CDialogRemplacerCode::kNew, to);
                        d.Press(CDialogRemplacerCode::kAdd);
                    }
                    List(d, CDialogRemplacerCode::kList)->setCurrentRow(0);
                    d.Press(CDialogRemplacerCode::kRemove);
                }),
        platform::kIdOk);
    EXPECT_EQ(pairs, (std::vector<std::string>{"MUR > MURET", "ARB > ARBRE"}));
    EXPECT_EQ(platform::BeepCount(), beeps + 3) << "no current row, a listed pair, an empty code";
}

TEST_F(CodeReplacement, AListIsSavedAndLoadedThroughTheChosenFiles) {
    const std::filesystem::path file = dir.Path() / "voirie.cco";
    CDialogRemplacerCode::SetFileAskers([&](QWidget*) { return std::optional{file}; },
                                        [&](QWidget*) { return std::optional{file}; });
    std::vector<std::string> pairs{"A > B", "C > D"};
    CDialogRemplacerCode saving(pairs);
    Press(saving, platform::kIdCancel, [](GModalDialog& d) { d.Press(CDialogRemplacerCode::kSave); });
    ASSERT_TRUE(std::filesystem::exists(file));

    std::vector<std::string> loaded{"E > F"};
    CDialogRemplacerCode loading(loaded);
    ASSERT_EQ(PressOk(loading, [](GModalDialog& d) { d.Press(CDialogRemplacerCode::kLoad); }),
              platform::kIdOk);
    EXPECT_EQ(loaded, (std::vector<std::string>{"E > F", "A > B", "C > D"})) << "a loaded list is appended";

    // A file that cannot be read says so and keeps the list.
    CDialogRemplacerCode::SetFileAskers([&](QWidget*) { return std::optional{dir.Path() / "absent.cco"}; },
                                        nullptr);
    std::vector<std::string> kept{"G > H"};
    CDialogRemplacerCode failing(kept);
    ASSERT_EQ(PressOk(failing, [](GModalDialog& d) { d.Press(CDialogRemplacerCode::kLoad); }),
              platform::kIdOk);
    EXPECT_EQ(kept, std::vector<std::string>{"G > H"});
    EXPECT_EQ(Shown().size(), 1u);
}

// ---- observation labels ----

TEST_F(OptionDialogs, EachObservationLabelBoxIsItsViewSwitch) {
    const int boxes[] = {4603, 4553, 4554, 4555, 4763, 4525, 4765};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(boxes[i]);
        XCadViewFields fields;
        std::int32_t* switches[] = {&fields.m_bNumptVisee, &fields.m_bNumptPoint, &fields.m_bNumptStation,
                                    &fields.m_bAltiVisee,  &fields.m_bAltiPoint,  &fields.m_bAltiStation,
                                    &fields.m_bCodeVisee};
        for (std::int32_t* s : switches)
            *s = 1;
        *switches[i] = 0;
        CDialogFiltreAffichageVisees dialog(fields);
        const int box = boxes[i];
        ASSERT_EQ(PressOk(dialog,
                          [box](GModalDialog& d) {
                              EXPECT_TRUE(d.GetDlgItem(box)->isVisibleTo(&d));
                              EXPECT_FALSE(IsChecked(d, box));
                              Check(d, box, true);
                          }),
                  platform::kIdOk);
        for (std::int32_t* s : switches)
            EXPECT_EQ(*s, 1);
    }
}

// ---- sketch presentation ----

TEST_F(OptionDialogs, SketchOptionsEditTheDocumentsFlagsTolerancesAndLabelFonts) {
    CKestDoc doc;
    doc.m_contrainte.nFlag = 0;
    doc.m_bContrainteDirty = false;
    CContrainteOptionDialog cancelled(doc);
    Press(cancelled, platform::kIdCancel, [](GModalDialog& d) { Check(d, 3805, true); });
    EXPECT_EQ(doc.m_contrainte.nFlag, 0);
    EXPECT_FALSE(doc.m_bContrainteDirty);

    CContrainteOptionDialog dialog(doc);
    ASSERT_EQ(PressOk(dialog,
                      [](GModalDialog& d) {
                          EXPECT_DOUBLE_EQ(std::stod(TextOf(d, 2643)), 0.0025);
                          for (int id : {2339, 2341, 2362})
                              Check(d, id, true);
                          SetText(d, 3531, "0.03");
                          SetText(d, 2358, "0.5");
                          SetText(d, 2643, "0.0001");
                      }),
              platform::kIdOk);
    EXPECT_EQ(doc.m_contrainte.nFlag, 0x02 | 0x20 | 0x80);
    EXPECT_DOUBLE_EQ(doc.m_contrainte.dEcartDistance, 0.03);
    EXPECT_DOUBLE_EQ(doc.m_contrainte.dEcartAngle, 0.5);
    EXPECT_DOUBLE_EQ(doc.m_contrainte.dSeuilCalcul, 0.0001);
    EXPECT_TRUE(doc.m_bContrainteDirty);

    // The font of the link labels: sizes beyond 6..64 points are brought in.
    doc.m_bContrainteDirty = false;
    const std::uint32_t colour = doc.m_crContrainte[CContrainteOptionDialog::kLinkStyle] = 0x0000FF;
    struct Case {
        int points, stored;
    } sizes[] = {{12, -12}, {3, -6}, {90, -64}};
    for (const Case& c : sizes) {
        SCOPED_TRACE(c.points);
        CContrainteOptionDialog::SetFontChooser([&](QFont& font, QWidget*) {
            font.setFamily("DejaVu Sans");
            font.setPointSize(c.points);
            font.setBold(true);
            return true;
        });
        CContrainteOptionDialog fonts(doc);
        Press(fonts, platform::kIdCancel,
              [](GModalDialog& d) { d.Press(CContrainteOptionDialog::kLinkFont); });
        const XLogicalFont& f = doc.m_lfContrainte[CContrainteOptionDialog::kLinkStyle];
        EXPECT_EQ(f.lfHeight, c.stored);
        EXPECT_EQ(f.lfWeight, 700);
        EXPECT_EQ(f.lfFaceName, "DejaVu Sans");
        EXPECT_TRUE(doc.m_bContrainteDirty);
        EXPECT_EQ(doc.m_crContrainte[CContrainteOptionDialog::kLinkStyle], colour);
    }
    CContrainteOptionDialog::SetFontChooser([](QFont&, QWidget*) { return false; });
    const XLogicalFont before = doc.m_lfContrainte[CContrainteOptionDialog::kParallelStyle];
    doc.m_bContrainteDirty = false;
    CContrainteOptionDialog refused(doc);
    Press(refused, platform::kIdCancel,
          [](GModalDialog& d) { d.Press(CContrainteOptionDialog::kParallelFont); });
    EXPECT_EQ(doc.m_lfContrainte[CContrainteOptionDialog::kParallelStyle].lfFaceName, before.lfFaceName);
    EXPECT_FALSE(doc.m_bContrainteDirty);
    CContrainteOptionDialog::SetFontChooser(nullptr);
}

// Each ">>" takes a font and a colour: the font goes to the slot the drawing
// reads for that kind of label, the colour to the slot of the kind's colour.
TEST_F(OptionDialogs, SketchLabelButtonsStoreAFontAndAColourOrNothing) {
    CKestDoc doc;
    using D = CContrainteOptionDialog;
    const struct {
        int button;
        std::size_t font, colour;
    } cases[] = {{D::kDistanceFont, 0, 0},
                 {D::kAngleFont, 2, 5},
                 {D::kPerpendicularFont, 3, 3},
                 {D::kGapFont, 6, 6},
                 {D::kOutOfToleranceFont, 7, 7}};
    bool colourOk = true;
    D::SetFontChooser([](QFont& font, QWidget*) {
        font.setFamily("DejaVu Serif");
        font.setPointSize(20);
        return true;
    });
    D::SetColourChooser([&](std::uint32_t& colour, QWidget*) {
        colour = 0x123456;
        return colourOk;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const auto fonts = doc.m_lfContrainte;
        const auto colours = doc.m_crContrainte;
        doc.m_bContrainteDirty = false;
        colourOk = false;
        D refused(doc);
        Press(refused, platform::kIdCancel, [&](GModalDialog& d) { d.Press(c.button); });
        EXPECT_EQ(doc.m_lfContrainte[c.font].lfFaceName, fonts[c.font].lfFaceName)
            << "a cancelled colour keeps the font";
        EXPECT_EQ(doc.m_crContrainte, colours);
        EXPECT_FALSE(doc.m_bContrainteDirty);

        colourOk = true;
        D dialog(doc);
        Press(dialog, platform::kIdCancel, [&](GModalDialog& d) { d.Press(c.button); });
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            EXPECT_EQ(doc.m_lfContrainte[i].lfFaceName, i == c.font ? "DejaVu Serif" : fonts[i].lfFaceName)
                << i;
            EXPECT_EQ(doc.m_crContrainte[i], i == c.colour ? 0x123456u : colours[i]) << i;
        }
        EXPECT_EQ(doc.m_lfContrainte[c.font].lfHeight, -20);
        EXPECT_TRUE(doc.m_bContrainteDirty);
        doc.m_lfContrainte = fonts;
        doc.m_crContrainte = colours;
    }
    // The alignments' colour alone.
    const auto fonts = doc.m_lfContrainte;
    doc.m_bContrainteDirty = false;
    D alignments(doc);
    Press(alignments, platform::kIdCancel, [](GModalDialog& d) { d.Press(D::kAlignmentColour); });
    EXPECT_EQ(doc.m_crContrainte[4], 0x123456u);
    EXPECT_EQ(doc.m_lfContrainte[4].lfFaceName, fonts[4].lfFaceName);
    EXPECT_TRUE(doc.m_bContrainteDirty);
    D::SetFontChooser(nullptr);
    D::SetColourChooser(nullptr);
}

// ---- export version ----

TEST_F(OptionDialogs, TheExportVersionIsBitZeroOfItsSetting) {
    CDialogImportAutocad absent;
    ASSERT_EQ(PressOk(absent,
                      [](GModalDialog& d) {
                          EXPECT_FALSE(IsChecked(d, CDialogImportAutocad::kVersion2000));
                          Check(d, CDialogImportAutocad::kVersion2000, true);
                      }),
              platform::kIdOk);
    EXPECT_EQ(settings::ReadSectionLong(CDialogImportAutocad::kSetting, -1), 1);
    WriteKeyString(CDialogImportAutocad::kSetting, "6");
    CDialogImportAutocad stored;
    ASSERT_EQ(PressOk(stored,
                      [](GModalDialog& d) {
                          EXPECT_FALSE(IsChecked(d, CDialogImportAutocad::kVersion2000))
                              << "6 has bit 0 clear";
                          Check(d, CDialogImportAutocad::kVersion2000, true);
                      }),
              platform::kIdOk);
    EXPECT_EQ(settings::ReadSectionLong(CDialogImportAutocad::kSetting, -1), 7) << "the other bits are kept";
}

// ---- pictures ----

TEST_F(TextOverlap, PicturesOfTheOverlapAndObjectFilterDialogs) {
    std::vector<std::string> layers;
    std::int32_t percent = 30;
    CDialogChevauchementTexte overlap(&doc, layers, percent);
    ASSERT_TRUE(overlap.Create());
    SelectRows(overlap, CDialogChevauchementTexte::kLayers, {"BATI", "VOIRIE"});
    kst::test::ShowActive(overlap);
    EXPECT_TRUE(
        overlap.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/text-overlap-398.png")));

    auto code = std::make_unique<CCode>("ARBRE", CCode::kPoint, &doc);
    code->m_strTheme = "Végétal|Mobilier urbain";
    doc.m_arrCodes.Add(std::move(code));
    XObjectFilterChoice choice;
    choice.limited = 1;
    choice.from = platform::DateTime::FromParts(2021, 1, 1, 5, 0);
    choice.to = platform::DateTime::FromParts(2021, 1, 1, 17, 45);
    CDialogFiltreObjets filter(&doc, choice);
    ASSERT_TRUE(filter.Create());
    kst::test::ShowActive(filter);
    EXPECT_TRUE(
        filter.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/object-filter-6007.png")));
}

} // namespace
