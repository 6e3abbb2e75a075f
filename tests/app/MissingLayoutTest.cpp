/*
 * Creates the main form while its layout resource is absent, and checks that no form is left
 * behind, that one error box names the resource, and that the program is marked to end with a
 * nonzero exit code.
 */
#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/forms/Application.h"

namespace corvane::test {
namespace {

TEST(MissingLayout, ConstructionStopsAndTheProgramEnds)
{
    HeadlessBackend& backend = HeadlessBackend::Current();
    Application->Initialize();
    Application->CreateForm(Form1);

    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_TRUE(Application->Components().empty());
    // Stops the test here on a wrong count, as the next lines read boxes[0].
    ASSERT_EQ(backend.boxes.size(), 1u);
    EXPECT_EQ(backend.boxes[0].request.text, "Resource TFORM1 not found.");
    EXPECT_EQ(backend.boxes[0].request.caption, Application->Title());
    EXPECT_TRUE(Application->Terminated());
    EXPECT_NE(Application->ExitCode(), 0);

    Application->Run(); // returns at once: there is no window to run
    EXPECT_EQ(backend.LastWindow(), nullptr);
}

} // namespace
} // namespace corvane::test
