// The standard font object: defaults, the bold/weight pair, its handle's life, and get/put by the
// standard font dispatch identifiers with their conversions and errors.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <functional>
#include <vector>

#include "error_of.h"
#include "platform/automation_error.h"
#include "platform/std_font.h"

namespace bv {
namespace {

using test::ErrorOf;

// Exercises one font object through two doors, the typed setters and the put and get by dispatch
// identifier, and checks that both lead to the same state. The table tests build a fresh font for
// each row, so the defaults (80000, 400, charset 0) are the known starting point and no row
// depends on another. Handles are compared by identity: a new one means the state changed, the
// same one that it did not. Failed calls throw AutomationError, which most tests reduce to its
// number, with 0 standing for no error.
TEST(StdFont, DefaultsAreEightPointOfTheSystemSansFamily)
{
    StdFont font;
    const std::string family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
    EXPECT_EQ(font.Name(), family.empty() ? "DejaVu Sans" : family);
    EXPECT_EQ(font.Size(), 80000);
    EXPECT_EQ(font.Weight(), 400);
    EXPECT_FALSE(font.Bold());
    EXPECT_EQ(font.Charset(), 0);
    EXPECT_FALSE(font.Italic() || font.Underline() || font.Strikethrough());
}

// There is one underlying state: bold reads as true from weight 550 up, so 549 is not bold and 550
// is. Setting bold writes a whole weight, 700 or 400, and the former one is lost: 600 followed by
// not bold gives 400, not 600. Weights outside 0 to 1000 are clamped rather than refused, so -5
// becomes 0 and 1200 becomes 1000.
TEST(StdFont, BoldAndWeightAgree)
{
    struct Row {
        const char* action;
        std::function<void(StdFont&)> apply;
        int16_t weight;
        bool bold;
    };
    const std::vector<Row> rows = {
        {"bold", [](StdFont& f) { f.SetBold(true); }, 700, true},
        {"weight 600", [](StdFont& f) { f.SetWeight(600); }, 600, true},
        {"weight 549", [](StdFont& f) { f.SetWeight(549); }, 549, false},
        {"weight 550", [](StdFont& f) { f.SetWeight(550); }, 550, true},
        {"600 then not bold", [](StdFont& f) { f.SetWeight(600); f.SetBold(false); }, 400, false},
        {"600 then bold", [](StdFont& f) { f.SetWeight(600); f.SetBold(true); }, 700, true},
        {"bold then 600", [](StdFont& f) { f.SetBold(true); f.SetWeight(600); }, 600, true},
        {"weight -5", [](StdFont& f) { f.SetWeight(-5); }, 0, false},
        {"weight 1200", [](StdFont& f) { f.SetWeight(1200); }, 1000, true},
        {"put weight \"600\"", [](StdFont& f) { f.PutProperty(kFontWeight, "600"); }, 600, true},
        {"put bold 1", [](StdFont& f) { f.PutProperty(kFontBold, int32_t(1)); }, 700, true},
        {"put weight 5000", [](StdFont& f) { f.PutProperty(kFontWeight, int32_t(5000)); }, 1000, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        StdFont font;
        row.apply(font);
        EXPECT_EQ(font.Weight(), row.weight);
        EXPECT_EQ(font.Bold(), row.bold);
        // Variant equality compares the stored boolean as well as the type, so a true here must be
        // the automation value -1; a raw 1 would fail.
        EXPECT_TRUE(font.GetProperty(kFontBold) == Variant::Bool(row.bold));
    }
}

TEST(StdFont, HandleFollowsEveryChangeAndOnlyChanges)
{
    const std::vector<std::pair<const char*, std::function<void(StdFont&)>>> changes = {
        {"name", [](StdFont& f) { f.SetName("Serif"); }},
        {"size", [](StdFont& f) { f.SetSize(120000); }},
        {"bold", [](StdFont& f) { f.SetBold(true); }},
        {"italic", [](StdFont& f) { f.SetItalic(true); }},
        {"underline", [](StdFont& f) { f.SetUnderline(true); }},
        {"strikethrough", [](StdFont& f) { f.SetStrikethrough(true); }},
        {"weight", [](StdFont& f) { f.SetWeight(300); }},
        {"charset", [](StdFont& f) { f.SetCharset(2); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        StdFont font;
        // Kept across the change so that the old description can still be read and compared at the
        // end of the loop body.
        const HFONT before = font.Handle();
        EXPECT_EQ(font.Handle(), before);  // nothing changed, same object

        change(font);
        // Asking twice after the change shows that the new handle is made once and then reused
        // until the next change.
        const HFONT after = font.Handle();
        ASSERT_NE(after, nullptr);
        EXPECT_NE(after, before);
        EXPECT_EQ(font.Handle(), after);
        // Each handle holds the state it was made for.
        EXPECT_EQ(after->Desc.Name, font.Name());
        EXPECT_EQ(after->Desc.SizeCy, font.Size());
        EXPECT_EQ(after->Desc.Weight, font.Weight());
        EXPECT_EQ(after->Desc.Charset, font.Charset());
        EXPECT_EQ(after->Desc.Italic, font.Italic());
        EXPECT_EQ(after->Desc.Underline, font.Underline());
        EXPECT_EQ(after->Desc.Strikethrough, font.Strikethrough());
        // The old handle still describes the default font. A change must therefore lead to a new
        // object and not edit the existing one, which somebody may still be using.
        EXPECT_EQ(before->Desc.SizeCy, 80000);
        EXPECT_EQ(before->Desc.Weight, 400);
        EXPECT_FALSE(before->Desc.Italic || before->Desc.Underline || before->Desc.Strikethrough);
        EXPECT_EQ(before->Desc.Charset, 0);
    }
}

TEST(StdFont, DispatchPutThenGetEachProperty)
{
    struct Row {
        int32_t dispid;
        Variant put;
        // Holds the type as well as the value expected back, which often differs from what was
        // put: 12.5 is put as a real and comes back as currency 125000, 2.0 as the 16-bit integer
        // 2, and a raw boolean 1 as the regular true.
        Variant get;
    };
    const std::vector<Row> rows = {
        {kFontName, "Liberation Serif", "Liberation Serif"},
        {kFontSize, 12.5, Variant::Currency(125000)},
        {kFontSize, Variant::Currency(90000), Variant::Currency(90000)},
        {kFontBold, Variant::Bool(true), Variant::Bool(true)},
        {kFontItalic, "True", Variant::Bool(true)},
        {kFontUnderline, Variant::RawBool(1), Variant::Bool(true)},
        {kFontStrikethrough, int16_t(-1), Variant::Bool(true)},
        {kFontWeight, int32_t(600), int16_t(600)},
        {kFontCharset, 2.0, int16_t(2)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("dispid " + std::to_string(row.dispid));
        StdFont font;
        font.PutProperty(row.dispid, row.put);
        const Variant got = font.GetProperty(row.dispid);
        // Equality below covers the type too; checking it apart makes a failure name the two
        // types.
        EXPECT_EQ(got.Type(), row.get.Type());
        EXPECT_TRUE(got == row.get) << ToString(got);
    }

    // An untouched font, to read the defaults through dispatch. The name depends on the machine,
    // so it is compared with what the font itself reports.
    StdFont font;
    EXPECT_TRUE(font.GetProperty(kFontName) == Variant(font.Name()));
    EXPECT_TRUE(font.GetProperty(kFontSize) == Variant::Currency(80000));
    for (int32_t dispid : {kFontBold, kFontItalic, kFontUnderline, kFontStrikethrough})
        EXPECT_TRUE(font.GetProperty(dispid) == Variant::Bool(false)) << dispid;
    EXPECT_TRUE(font.GetProperty(kFontWeight) == Variant(int16_t(400)));
    EXPECT_TRUE(font.GetProperty(kFontCharset) == Variant(int16_t(0)));
}

// A put fails in one of two stages. The value is first converted to the property's type, where
// text like "big" is a mismatch and 1e300 or a weight of 40000 an overflow. A value that converts
// can still be outside the property's limits: charset 256 fits 16 bits but not a byte. A weight of
// 5000 is not among the errors, because it converts and is then clamped.
TEST(StdFont, RejectedPutChangesNothing)
{
    struct Row {
        int32_t dispid;
        Variant put;
        int32_t error;
    };
    const std::vector<Row> rows = {
        {kFontName, "", kErrInvalidPropertyValue},
        {kFontName, Variant::Null(), kErrTypeMismatch},
        // Megabytes of name were kept, painted and saved into a form too large to read back.
        {kFontName, std::string(kMaxFontNameCharacters + 1, 'n'), kErrInvalidPropertyValue},
        {kFontName, std::string(15 * 1024 * 1024, 'n'), kErrInvalidPropertyValue},
        {kFontSize, int32_t(0), kErrInvalidPropertyValue},
        {kFontSize, -1.0, kErrInvalidPropertyValue},
        {kFontSize, "big", kErrTypeMismatch},
        // A size beyond what a form keeps was accepted, and the loaded form could not be saved.
        {kFontSize, 2048.0001, kErrInvalidPropertyValue},
        {kFontSize, int32_t(25700), kErrInvalidPropertyValue},
        {kFontSize, 1e300, kErrOverflow},
        {kFontBold, Variant::Null(), kErrTypeMismatch},
        {kFontWeight, "abc", kErrTypeMismatch},
        {kFontWeight, int32_t(40000), kErrOverflow},
        {kFontCharset, Variant::Error(1), kErrTypeMismatch},
        // A charset beyond a byte was kept, saved, and then refused by the form reader.
        {kFontCharset, int32_t(256), kErrInvalidPropertyValue},
        {kFontCharset, int32_t(25700), kErrInvalidPropertyValue},
        {kFontCharset, int32_t(-1), kErrInvalidPropertyValue},
    };
    for (const Row& row : rows) {
        // Names the value's type and not its text, since one of the rows carries 15 megabytes of
        // name.
        SCOPED_TRACE("dispid " + std::to_string(row.dispid) + " value type " + std::to_string(int(row.put.Type())));
        StdFont font;
        // A changed property gives a new handle, so finding this same handle after the put also
        // covers the style flags, which are not compared one by one below.
        const HFONT before = font.Handle();
        EXPECT_EQ(ErrorOf([&] { font.PutProperty(row.dispid, row.put); }), row.error);
        EXPECT_EQ(font.Handle(), before);
        EXPECT_FALSE(font.Name().empty());
        EXPECT_EQ(font.Size(), 80000);
        EXPECT_EQ(font.Weight(), 400);
        EXPECT_EQ(font.Charset(), StdFont().Charset());
    }
}

TEST(StdFont, ANameIsCountedInCharactersUpToTheLimit)
{
    // Builds text from pieces of several bytes, which the fill constructor of std::string cannot
    // do.
    const auto repeated = [](const std::string& piece, size_t times) {
        std::string text;
        for (size_t i = 0; i < times; ++i) text += piece;
        return text;
    };
    // The flag tells whether the name is accepted. The row of two-byte characters is twice the
    // limit in bytes and must still pass, so a check on size() would wrongly refuse it.
    const std::vector<std::pair<std::string, bool>> rows = {
        {"DejaVu Serif", true},
        {std::string(kMaxFontNameCharacters, 'n'), true},
        {repeated("\xC3\xA9", kMaxFontNameCharacters), true},  // two bytes a character
        {repeated("\xE2\x82\xAC", kMaxFontNameCharacters + 1), false},
        {std::string(kMaxFontNameCharacters + 1, 'n'), false},
        {"", false},
    };
    for (const auto& [name, isTaken] : rows) {
        SCOPED_TRACE(std::to_string(name.size()) + " bytes");
        // The free check and the setter must give the same verdict, so each name goes through
        // both.
        EXPECT_EQ(IsFontName(name), isTaken);
        StdFont font;
        EXPECT_EQ(ErrorOf([&] { font.SetName(name); }), isTaken ? 0 : kErrInvalidPropertyValue);
        // A refused name must leave the former one in place. For the empty row this also relies on
        // the default name not being empty.
        EXPECT_EQ(font.Name() == name, isTaken);
    }
}

TEST(StdFont, UnknownDispidIsMemberNotFound)
{
    StdFont font;
    // In the standard numbering 1 is an unused gap and 9 comes right after the last font property;
    // the others lie far from the range.
    for (int32_t dispid : {1, 9, -1, 1000}) {
        SCOPED_TRACE(dispid);
        for (bool isPut : {false, true}) {
            // Caught by hand because the source and description are checked along with the number.
            try {
                if (isPut)
                    font.PutProperty(dispid, int32_t(1));
                else
                    font.GetProperty(dispid);
                ADD_FAILURE() << "no error";
            } catch (const AutomationError& e) {
                // The member-not-found code has its top bit set, so it is negative as the signed
                // number the error carries.
                EXPECT_EQ(e.Number(), static_cast<int32_t>(0x80020003u));
                EXPECT_EQ(e.Source(), kPlatformSource);
                EXPECT_FALSE(e.Description().empty());
            }
        }
    }
}

TEST(StdFont, HoldersOfOneReferenceSeeOneChange)
{
    const FontRef font = StdFont::Create();
    const FontRef other = font;
    // The cast to the base pointer selects the object form of the variant, which shares ownership
    // of the font instead of copying it.
    const Variant asValue = std::shared_ptr<Dispatchable>(font);
    const HFONT before = font->Handle();

    other->SetSize(140000);
    ToDispatch(asValue)->PutProperty(kFontItalic, Variant::Bool(true));

    EXPECT_EQ(font->Size(), 140000);
    EXPECT_TRUE(font->Italic());
    // The same address proves that going through a variant and back yields the font itself.
    EXPECT_EQ(ToDispatch(asValue).get(), font.get());
    EXPECT_NE(other->Handle(), before);
    EXPECT_EQ(other->Handle(), font->Handle());
}

}  // namespace
}  // namespace bv
