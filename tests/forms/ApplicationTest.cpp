#include "platform/forms/Application.h"

#include <gtest/gtest.h>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/system/Exceptions.h"
#include "tests/forms/Probe.h"

namespace corvane::test {
namespace {

class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest()
        : backend(HeadlessBackend::Current())
    {
        backend.boxes.clear();
        form = new TProbeForm(Application);
        form->SetBounds(0, 0, 200, 100);
        probe = new TProbe(form);
        probe->SetParent(form);
        probe->SetBounds(10, 10, 50, 20);
        form->Show();
        window = backend.LastWindow();
    }
    ~ApplicationTest() override { delete form; }

    void Drain()
    {
        while (Application->ProcessMessage()) { }
    }

    HeadlessBackend& backend;
    TProbeForm* form;
    TProbe* probe;
    HeadlessWindow* window;
};

TEST_F(ApplicationTest, AnErrorEscapingAHandlerShowsOneBoxAndTheLoopGoesOn)
{
    probe->onMouseDown = [] { throw EMCIDeviceError("The file cannot be played"); };
    window->Press(20, 20);
    PostMessage(form->Handle(), msg::MouseMove, 0, PackPoint(1, 1));
    bool ownerEnabledDuringBox = true;
    backend.onMessageBox = [&](const MessageBoxRequest&) { ownerEnabledDuringBox = window->enabled; };
    Drain();
    backend.onMessageBox = nullptr;

    ASSERT_EQ(backend.boxes.size(), 1u);
    const MessageBoxRequest& box = backend.boxes[0].request;
    EXPECT_EQ(box.text, "The file cannot be played.");
    EXPECT_EQ(box.caption, Application->Title());
    EXPECT_EQ(box.caption, "forms_tests");
    EXPECT_EQ(box.icon, MessageBoxRequest::Icon::Error);
    EXPECT_FALSE(ownerEnabledDuringBox);
    EXPECT_TRUE(window->enabled);
    EXPECT_TRUE(window->active);
    // The control that held the mouse was told to let go.
    EXPECT_EQ(probe->cancelModes, 1);
    EXPECT_FALSE(probe->HasCapture());

    // The loop dispatches what comes next.
    probe->onMouseDown = nullptr;
    window->Press(20, 20);
    Drain();
    EXPECT_TRUE(probe->HasCapture());
    EXPECT_EQ(backend.boxes.size(), 1u);
}

// The window that was active before the box is active again afterwards, also when it is not the
// box's owner and the box took the activation from every window, as a window manager does.
TEST_F(ApplicationTest, TheWindowActiveBeforeTheBoxIsActiveAgainAfterIt)
{
    auto* other = new TProbeForm(Application);
    other->SetBounds(300, 0, 100, 100);
    other->Show();
    HeadlessWindow* otherWindow = backend.LastWindow();
    ASSERT_NE(otherWindow, window);
    window->active = false;
    otherWindow->active = true;
    backend.onMessageBox = [&](const MessageBoxRequest&) {
        window->active = false;
        otherWindow->active = false;
    };
    Application->ShowException("The device is busy");
    backend.onMessageBox = nullptr;
    EXPECT_TRUE(otherWindow->active);
    EXPECT_FALSE(window->active);
    delete other;
    backend.boxes.clear();
}

TEST_F(ApplicationTest, ASilentAbortShowsNothing)
{
    probe->onMouseDown = [] { Abort(); };
    window->Press(20, 20);
    Drain();
    EXPECT_TRUE(backend.boxes.empty());
}

TEST_F(ApplicationTest, AnyOtherExceptionIsShownWithItsText)
{
    probe->onMouseDown = [] { throw std::runtime_error("Out of paper!"); };
    window->Press(20, 20);
    Drain();
    ASSERT_EQ(backend.boxes.size(), 1u);
    EXPECT_EQ(backend.boxes[0].request.text, "Out of paper!");
}

// A quit that a modal loop (a box, a dialog) meets is kept for the main loop, which ends at its
// next message; the modal loop neither drops it nor spins on it. Run in a child process, since
// the application object ends for good.
TEST_F(ApplicationTest, AQuitMetByAModalLoopEndsTheMainLoopAfterwards)
{
    EXPECT_EXIT(
        {
            PostMessage(form->Handle(), msg::MouseDown, 1, PackPoint(20, 20));
            Application->Terminate();
            Application->ProcessMessages(); // what a modal loop runs
            // The mouse went to the probe; the quit was taken, not posted again to spin on.
            const bool stillRunning
                = probe->HasCapture() && !Application->Terminated() && !TheMessageQueue().HasPosted();
            const bool ended = Application->ProcessMessage() && Application->Terminated();
            std::exit(stillRunning && ended ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace corvane::test
