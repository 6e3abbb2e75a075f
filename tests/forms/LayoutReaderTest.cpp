/*
 * Runs layout text through ParseLayout and ApplyLayout, then checks either the resulting form or
 * the exact error message. Each call to Read starts from a new form, so one text's components do
 * not reach the next. The fixture's form, probe and pings carry the results from Read to the
 * assertions.
 */
#include "platform/forms/LayoutReader.h"

#include <gtest/gtest.h>

#include "platform/forms/Application.h"
#include "platform/system/Exceptions.h"
#include "tests/forms/Probe.h"

namespace corvane::test {
namespace {

class LayoutReaderTest : public ::testing::Test {
protected:
    LayoutReaderTest() { RegisterProbe(); }

    // Reads `text` into a fresh form with one bound reference `Probe1` and one handler `Ping`.
    void Read(const std::string& text)
    {
        // Replacing the form deletes the previous one together with the probes it owns, so `probe`
        // may be used only after a Read that succeeded.
        form = std::make_unique<TProbeForm>(nullptr);
        LayoutBindings bindings;
        bindings.Field("Probe1", probe).Handler("Ping", [this](TObject*) { ++pings; });
        // The text is parsed completely before ApplyLayout is entered, so a syntax error leaves
        // the new form untouched. The root's properties are looked up in the "TForm" entry, which
        // is why messages say "of TForm" although the text says TForm1.
        ApplyLayout(ParseLayout(text, "TTEST"), *form, *ClassRegistry::Instance().Find("TForm"), bindings, "TTEST");
    }

    std::unique_ptr<TProbeForm> form;
    TProbe* probe = nullptr;
    int pings = 0;
};

TEST_F(LayoutReaderTest, SetsTypedPropertiesAndBindsReferencesAndHandlers)
{
    Read(R"(# a comment
Form9: TForm1 {
    Caption: "Say \"hi\"\\"   # a trailing comment
    Left: -5
    Width: 0x40
    Font.Name: "MS Sans Serif"
    Font.Height: -13
    Font.Style: [fsBold]
    Probe1: TProbe {
        Left: 10
        Count: 7
        Label: ""
        Modes: [mdOne, mdFour]
        Tint: clFuchsia
        OnPing: Ping
    }
    Probe2: TProbe { Modes: [] Tint: 0x123456 }
})");
    EXPECT_EQ(form->Name(), "Form9");
    EXPECT_EQ(form->Caption(), "Say \"hi\"\\");
    EXPECT_EQ(form->Left(), -5);
    EXPECT_EQ(form->Width(), 64);
    EXPECT_TRUE(form->Font().Style().bold);
    // Stays null if the reference was not bound; the assertion stops the test before the lines
    // below dereference it.
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->Name(), "Probe1");
    EXPECT_EQ(probe->Owner(), form.get());
    EXPECT_EQ(probe->Parent(), form.get());
    EXPECT_EQ(probe->Left(), 10);
    EXPECT_EQ(probe->count, 7);
    // mdOne is 1 and mdFour is 4, so the set arrives as 1 | 4 = 5.
    EXPECT_EQ(probe->modes, 5u);
    EXPECT_EQ(probe->tint, clFuchsia);
    ASSERT_TRUE(probe->onPing);
    probe->onPing(probe);
    EXPECT_EQ(pings, 1);
    ASSERT_EQ(form->Controls().size(), 2u);
    EXPECT_EQ(form->Controls()[1]->Name(), "Probe2");
    // Probe2 has no binding and is reached through the control list, which follows the layout's
    // order. The unchecked cast relies on the text declaring it a TProbe.
    EXPECT_EQ(static_cast<TProbe*>(form->Controls()[1])->tint, 0x123456u);
}

struct BadLayout {
    const char* what;
    const char* text;
    const char* message;
};

TEST_F(LayoutReaderTest, RefusesWhatItDoesNotKnowNamingResourceLineAndName)
{
    const BadLayout cases[] = {
        { "unknown class", "F: TForm1 {\n Probe1: TProbe {}\n X: TNoSuch {\n }\n}",
            "TTEST, line 3: unknown class \"TNoSuch\"" },
        { "unknown property", "F: TForm1 {\n Probe1: TProbe {\n  Colour: clRed\n }\n}",
            "TTEST, line 3: unknown property \"Colour\" of TProbe" },
        { "unknown form property", "F: TForm1 {\n\n Shape: 3\n Probe1: TProbe {}\n}",
            "TTEST, line 3: unknown property \"Shape\" of TForm" },
        { "unknown handler", "F: TForm1 {\n Probe1: TProbe {\n  OnPing: Pong\n }\n}",
            "TTEST, line 3: OnPing of Probe1: unknown handler \"Pong\"" },
        { "wrong kind", "F: TForm1 {\n Probe1: TProbe { Count: \"seven\" }\n}",
            "TTEST, line 2: Count of Probe1: expected a whole number, found a text" },
        { "unknown set member", "F: TForm1 {\n Probe1: TProbe { Modes: [mdOne, mdThree] }\n}",
            "TTEST, line 2: Modes of Probe1: unknown value \"mdThree\"" },
        { "unknown colour", "F: TForm1 {\n Probe1: TProbe { Tint: clMauve }\n}",
            "TTEST, line 2: Tint of Probe1: unknown colour the name \"clMauve\"" },
        { "number out of range", "F: TForm1 {\n Probe1: TProbe { Count: 4294967296 }\n}",
            "TTEST, line 2: Count of Probe1: the number 4294967296 is out of range" },
        { "font height below its range", "F: TForm1 {\n Font.Height: -2147483648\n}",
            "TTEST, line 2: Font.Height of F: the number -2147483648 is out of range" },
        { "font height above its range", "F: TForm1 {\n\n Font.Height: 32768\n}",
            "TTEST, line 3: Font.Height of F: the number 32768 is out of range" },
        { "unbound reference", "F: TForm1 {\n Probe2: TProbe {}\n}", "TTEST: no component named \"Probe1\"" },
        { "duplicate name", "F: TForm1 {\n Probe1: TProbe {}\n Probe1: TProbe {}\n}",
            "TTEST, line 3: a second component named \"Probe1\"" },
        { "unclosed object", "F: TForm1 {\n Probe1: TProbe {}\n", "TTEST, line 3: \"F\" is not closed with \"}\"" },
        { "unclosed text", "F: TForm1 {\n Caption: \"open\n}", "TTEST, line 2: text not closed with a quote" },
        { "stray character", "F: TForm1 {\n Left: 1;\n}", "TTEST, line 2: unexpected character \";\"" },
        { "text after the end", "F: TForm1 {\n Probe1: TProbe {}\n}\n}",
            "TTEST, line 4: unexpected \"}\" after the layout's end" },
        { "missing value", "F: TForm1 {\n Left:\n}", "TTEST, line 3: expected a value, found \"}\"" },
        { "empty", "", "TTEST, line 1: expected a name, found the end of the layout" },
        { "unknown root class", "\nF: TNoSuch {\n}", "TTEST, line 2: unknown class \"TNoSuch\"" },
        { "root of a component class", "F: TProbe {\n}", "TTEST, line 1: \"F\" is a TProbe, which is not a TForm" },
    };
    for (const BadLayout& c : cases) {
        try {
            Read(c.text);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ELayoutError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.what;
        }
    }
}

TEST_F(LayoutReaderTest, DeepNestingIsRefusedNotRecursedInto)
{
    std::string text;
    // Each line opens an object inside the one before, so A199 sits 200 levels deep.
    for (int i = 0; i < 200; ++i)
        text += "A" + std::to_string(i) + ": TProbe {\n";
    EXPECT_THROW(ParseLayout(text, "TTEST"), ELayoutError);
}

} // namespace
} // namespace corvane::test
