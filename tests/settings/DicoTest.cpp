#include "settings/XDico.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Records described the way the program describes its own.
struct Shot {
    std::string point;
    double heights[3] = {1.5, 2.5, 3.5};
    std::int16_t flags = 0;
    std::int32_t mask = 0;
    XDate date;
    char code[9] = "ABC";
};

struct Station {
    std::string point;
    double height = 0.0;
};

struct Base {
    double inherited = 0.0;
};
struct Derived : Base {
    int pad = 0;
};

void DescribeShot(XDico& dico, Shot* prototype) {
    dico.AddCategory("visee", prototype);
    dico.AddString("POINT", &Shot::point, 0);
    dico.AddDouble("HAUTEURS", &Shot::heights);
    dico.AddShortBit("BIT3", &Shot::flags, 3);
    dico.AddShort("FLAGS", &Shot::flags);
    dico.AddLongBit("HAUT", &Shot::mask, 31);
    dico.AddDate32("DATE", &Shot::date);
    dico.AddStringBuffer("CODE", &Shot::code, sizeof(Shot::code));
}

void DescribeStation(XDico& dico, Station* prototype, const char* name) {
    dico.AddCategory(name, prototype);
    dico.AddString("POINT", &Station::point, 0);
}

XDicoValue Read(XDico& dico, const char* name) {
    XDicoVariable record;
    XDicoValue value;
    XDicoVariable* v = dico.GetVariable(name, record);
    EXPECT_NE(v, nullptr) << name;
    if (v) v->GetValue(value);
    return value;
}

} // namespace

TEST(DicoTest, CategoriesAreSharedAndCreatedOnce) {
    Shot prototype;
    XDico first;
    EXPECT_EQ(first.AddCategory("DICOTEST_ONCE", &prototype), 1);
    XDico second;
    EXPECT_EQ(second.AddCategory("dicotest_once", &prototype), 0);
    EXPECT_NE(second.GetBoundCategory(0), nullptr);
    EXPECT_EQ(second.GetBoundCategory(0)->m_strName, "DICOTEST_ONCE");
    EXPECT_EQ(second.GetBoundCategory(1), nullptr);
    EXPECT_EQ(second.SetCategory("DICOTEST_NONE", &prototype), 0);
    EXPECT_EQ(second.AddCategory(nullptr), 0);
    EXPECT_EQ(second.GetBoundCategory(0), nullptr);
    // Without a current binding a field cannot be registered.
    EXPECT_EQ(second.AddDouble("X", &Station::height), nullptr);
}

TEST(DicoTest, QualifiedBareAndOwnLookups) {
    Shot prototype;
    Station station;
    XDico dico;
    DescribeShot(dico, &prototype);
    dico.AddCategory("STATION_DT", &station);
    dico.AddString("POINT", &Station::point, 0);
    dico.AddDouble("HAUTEUR", &Station::height);

    Shot shot;
    shot.point = "P12";
    station.point = "S1";
    ASSERT_EQ(dico.SetCategory("VISEE", &shot), 1);
    EXPECT_EQ(Read(dico, "VISEE.POINT").m_strText, "P12");
    EXPECT_EQ(Read(dico, "station_dt.point").m_strText, "S1");
    // The bare name: the first binding that has it.
    EXPECT_EQ(Read(dico, "POINT").m_strText, "P12");
    EXPECT_EQ(dico.CurrentBinding()->m_pCategory->m_strName, "VISEE");
    // An own variable of that name comes first.
    std::string own = "OWN";
    dico.AddOwnString("point", &own, 0);
    EXPECT_EQ(Read(dico, "POINT").m_strText, "OWN");
    EXPECT_EQ(dico.CurrentBinding(), nullptr);
    EXPECT_EQ(Read(dico, "VISEE.POINT").m_strText, "P12");

    // Rebinding reads the new object.
    Shot other;
    other.point = "P13";
    dico.SetCategory("VISEE", &other);
    EXPECT_EQ(Read(dico, "VISEE.POINT").m_strText, "P13");

    XDicoVariable record;
    EXPECT_EQ(dico.GetVariable("VISEE.NOTHING", record), nullptr);
    EXPECT_EQ(record.m_nType, 0);
    EXPECT_EQ(dico.GetVariable("NOTHING", record), nullptr);
    EXPECT_EQ(dico.FindOwnVariable("STATION_DT.POINT"), nullptr);
}

TEST(DicoTest, IndexesBitsAndBuffers) {
    Shot prototype;
    XDico dico;
    DescribeShot(dico, &prototype);
    Shot shot;
    shot.flags = 0x0008 | 0x0001;
    shot.mask = static_cast<std::int32_t>(0x80000000u);
    dico.SetCategory("VISEE", &shot);

    EXPECT_EQ(Read(dico, "HAUTEURS").m_dDouble, 1.5);
    EXPECT_EQ(Read(dico, "HAUTEURS[2]").m_dDouble, 3.5);
    EXPECT_EQ(Read(dico, "VISEE.HAUTEURS[1]").m_dDouble, 2.5);
    XDicoVariable record;
    for (const char* bad : {"HAUTEURS[x]", "HAUTEURS[3]", "HAUTEURS[-1]", "POINT[1]", "CODE[1]"})
        EXPECT_EQ(dico.GetVariable(bad, record), nullptr) << bad;

    // A bit reads as its own weight.
    EXPECT_EQ(Read(dico, "BIT3").m_nShort, 8);
    EXPECT_EQ(Read(dico, "HAUT").m_nLong, static_cast<std::int32_t>(0x80000000u));
    shot.flags = 0x0001;
    shot.mask = 1;
    EXPECT_EQ(Read(dico, "BIT3").m_nShort, 0);
    EXPECT_EQ(Read(dico, "HAUT").m_nLong, 0);
    EXPECT_EQ(Read(dico, "FLAGS").m_nShort, 1);
    // Two bit records read at once keep their own values.
    shot.flags = 0x0008;
    XDicoVariable a, b;
    ASSERT_NE(dico.GetVariable("BIT3", a), nullptr);
    shot.flags = 0;
    ASSERT_NE(dico.GetVariable("BIT3", b), nullptr);
    XDicoVariable copy = a;
    XDicoValue va, vb, vc;
    a.GetValue(va);
    b.GetValue(vb);
    copy.GetValue(vc);
    EXPECT_EQ(va.m_nShort, 8);
    EXPECT_EQ(vb.m_nShort, 0);
    EXPECT_EQ(vc.m_nShort, 8);

    std::strcpy(shot.code, "12345678");
    EXPECT_EQ(Read(dico, "CODE").m_strText, "12345678");
}

TEST(DicoTest, ReRegistrationAndWidths) {
    // The category list outlives each test: other tests describe VISEE too.
    XDico::ClearCategory("VISEE");
    Shot prototype;
    XDico dico;
    DescribeShot(dico, &prototype);
    XDicoVariable* first = dico.AddString("POINT", &Shot::point, 21);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_nWidth, 20);
    EXPECT_EQ(first->m_nDecimals, -1);
    first->SetDecimals(-4);
    EXPECT_EQ(first->m_nDecimals, -1);
    // Size 0 keeps the width; the same field leaves one record.
    XDicoVariable* again = dico.AddString("point", &Shot::point, 0);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->m_nWidth, 20);
    XDicoVariable* d = dico.AddDouble("HAUTEURS", &Shot::heights);
    d->SetDecimals(3);
    EXPECT_EQ(dico.AddDouble("HAUTEURS", &Shot::heights)->m_nDecimals, 2);
    int count = 0;
    while (XDico::GetVariableAt("VISEE", count))
        ++count;
    EXPECT_EQ(count, 7);
    EXPECT_EQ(XDico::GetVariableAt("VISEE", 0)->m_strName, "POINT");
    EXPECT_EQ(XDico::GetVariableAt("NOPE", 0), nullptr);
}

TEST(DicoTest, AFieldDescribedAgainAsATextObjectReadsAsOne) {
    // Whatever kind a field was described with first, once it is described as
    // a text object it is read as that object, never as a character buffer.
    Shot prototype;
    XDico dico;
    dico.AddCategory("REKIND_DT", &prototype);
    dico.AddLong("WAS_LONG", &Shot::mask);
    dico.AddDouble("WAS_DOUBLE", &Shot::heights);
    dico.AddLongBit("WAS_BIT", &Shot::mask, 3);
    dico.AddStringBuffer("WAS_BUFFER", &Shot::code, sizeof(Shot::code));
    Shot shot;
    shot.point = "a text longer than any small-string buffer";
    for (const char* name : {"WAS_LONG", "WAS_DOUBLE", "WAS_BIT", "WAS_BUFFER"}) {
        XDicoVariable* v = dico.AddString(name, &Shot::point, 0);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->m_nDecimals, -1) << name;
        dico.SetCategory("REKIND_DT", &shot);
        EXPECT_EQ(Read(dico, (std::string("REKIND_DT.") + name).c_str()).m_strText, shot.point) << name;
        dico.SetCategory("REKIND_DT", &prototype);
    }
}

TEST(DicoTest, FieldsReadOnlyThroughTheirOwnKindOfObject) {
    Shot prototype;
    XDico describe;
    DescribeShot(describe, &prototype);

    XDico other;
    XDicoVariable record;
    // The category exists but is not bound here: nothing is read.
    EXPECT_NE(other.FindVariable("VISEE.POINT"), nullptr);
    EXPECT_EQ(other.GetVariable("VISEE.POINT", record), nullptr);
    // Bound to an object of another class: nothing is read either.
    Station station;
    other.SetCategory("VISEE", &station);
    EXPECT_EQ(other.GetVariable("VISEE.POINT", record), nullptr);
    other.SetCategory("VISEE", static_cast<Shot*>(nullptr));
    EXPECT_EQ(other.GetVariable("VISEE.POINT", record), nullptr);

    // An inherited member is named for the derived class.
    Derived proto;
    XDico d;
    d.AddCategory("DERIVED_DT", &proto);
    d.AddDouble("INHERITED", XDicoRef<double>::Member<Derived>(&Derived::inherited));
    d.AddDouble("VIA", XDicoRef<double>::Of<Derived>([](Derived& o) { return &o.inherited; }));
    Derived live;
    live.inherited = 7.25;
    d.SetCategory("DERIVED_DT", &live);
    EXPECT_EQ(Read(d, "INHERITED").m_dDouble, 7.25);
    EXPECT_EQ(Read(d, "VIA").m_dDouble, 7.25);
}

TEST(DicoTest, GlobalCategoryReadsAtItsAddresses) {
    static double global = 4.0;
    XDico dico;
    dico.AddCategory("GLOBAL_DT");
    dico.AddDouble("G1", &global);
    XDico reader;
    Shot any;
    reader.SetCategory("GLOBAL_DT", &any);
    EXPECT_EQ(Read(reader, "G1").m_dDouble, 4.0);
    EXPECT_EQ(Read(reader, "GLOBAL_DT.G1").m_dDouble, 4.0);
    XDico::ClearCategory("GLOBAL_DT");
    EXPECT_EQ(XDico::GetVariableAt("GLOBAL_DT", 0), nullptr);
    XDicoVariable record;
    EXPECT_EQ(reader.GetVariable("G1", record), nullptr);
}

TEST(DicoTest, NameLimits) {
    double a = 1.0;
    XDico dico;
    const std::string forty(40, 'L');
    dico.AddOwnDouble(forty, &a);
    EXPECT_EQ(dico.FindVariable(forty + "SUFFIX"), dico.FindOwnVariable(forty));
    XDicoVariable record;
    EXPECT_NE(dico.GetVariable(forty + std::string(39, 'X'), record), nullptr);
    EXPECT_EQ(dico.GetVariable(forty + std::string(40, 'X'), record), nullptr);
    // Own variables live at fixed addresses only.
    EXPECT_EQ(dico.AddOwnDouble("M", &Station::height), nullptr);
}

TEST(DicoTest, CompareValue) {
    double x = 2.0;
    std::string s = "B";
    XDate d1(10), d2(20);
    XDico dico;
    dico.AddOwnDouble("X", &x);
    dico.AddOwnString("S", &s, 0);
    dico.AddOwnDate32("D", &d1);
    XDicoValue h;
    h.m_dDouble = 3.0;
    h.m_strText = "A";
    h.m_nDay = d2.GetDayNumber();
    EXPECT_EQ(dico.FindVariable("X")->CompareValue(h), -1);
    EXPECT_EQ(dico.FindVariable("S")->CompareValue(h), 1);
    h.m_strText = "b";
    EXPECT_EQ(dico.FindVariable("S")->CompareValue(h), -1);
    EXPECT_EQ(dico.FindVariable("D")->CompareValue(h), 0);
    h.m_dDouble = std::nan("");
    EXPECT_EQ(dico.FindVariable("X")->CompareValue(h), 0);
}

// A check empties the bindings and binds its records again for each entity:
// the new bindings read the new objects, in their new order, and a category
// bound before and not since reads nothing.
TEST(DicoTest, BindingsEmptiedAndMadeAgainReadOnlyTheNewObjects) {
    Shot prototype;
    XDico dico;
    DescribeShot(dico, &prototype);
    Station station;
    DescribeStation(dico, &station, "STATION_RB");
    Shot shot;
    shot.point = "P1";
    station.point = "S1";
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(dico.SetCategory(nullptr), 1);
        ASSERT_EQ(dico.GetBoundCategory(0), nullptr);
        if (round == 1) {
            dico.SetCategory("STATION_RB", &station);
            dico.SetCategory("VISEE", &shot);
            EXPECT_EQ(Read(dico, "POINT").m_strText, "S1");
        } else {
            dico.SetCategory("VISEE", &shot);
            EXPECT_EQ(Read(dico, "POINT").m_strText, "P1");
            XDicoVariable record;
            EXPECT_EQ(dico.GetVariable("STATION_RB.POINT", record), nullptr) << round;
            // Bound to no object: the category's fields read nothing.
            dico.SetCategory("VISEE");
            EXPECT_EQ(dico.GetVariable("VISEE.POINT", record), nullptr) << round;
        }
    }
}

// A caller that binds objects of its own for a while gives the dictionary
// back as it found it, nested callers included.
TEST(DicoTest, ABindingScopeGivesTheBindingsBack) {
    Shot prototype;
    XDico dico;
    DescribeShot(dico, &prototype);
    Station station;
    DescribeStation(dico, &station, "STATION_SC");
    dico.AddCategory(nullptr); // nothing bound
    Shot outer;
    outer.point = "P1";
    XDicoVariable record;
    {
        const XDicoBindingScope first(&dico);
        dico.SetCategory("VISEE", &outer);
        {
            const XDicoBindingScope second(&dico);
            Shot inner;
            inner.point = "P2";
            dico.SetCategory("VISEE", &inner);
            station.point = "S9";
            dico.SetCategory("STATION_SC", &station);
            EXPECT_EQ(Read(dico, "VISEE.POINT").m_strText, "P2");
        }
        EXPECT_EQ(Read(dico, "VISEE.POINT").m_strText, "P1");
        EXPECT_EQ(dico.GetVariable("STATION_SC.POINT", record), nullptr) << "bound only inside";
        ASSERT_NE(dico.GetBoundCategory(0), nullptr);
        EXPECT_EQ(dico.GetBoundCategory(0)->m_strName, "VISEE");
        EXPECT_EQ(dico.GetBoundCategory(1), nullptr);
    }
    EXPECT_EQ(dico.GetBoundCategory(0), nullptr);
    EXPECT_EQ(dico.GetVariable("VISEE.POINT", record), nullptr);
    const XDicoBindingScope none(nullptr); // a null dictionary is left alone
}
