#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/controls/MediaPlayer.h"
#include "platform/system/Exceptions.h"
#include "tests/controls/FakeMci.h"
#include "tests/controls/PlayerWindow.h"

namespace corvane::test {

inline constexpr TButtonSet kPlay = ButtonBit(TMPBtnType::btPlay);
inline constexpr TButtonSet kPause = ButtonBit(TMPBtnType::btPause);
inline constexpr TButtonSet kStop = ButtonBit(TMPBtnType::btStop);
inline constexpr TMPBtnType kButtons[] = { TMPBtnType::btPlay, TMPBtnType::btPause, TMPBtnType::btStop };

// A command as the tests expect it: what, and with which flags.
struct Sent {
    std::uint32_t command;
    std::uint32_t flags;
    bool operator==(const Sent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Sent& s)
{
    return out << CommandName(s.command) << "/0x" << std::hex << s.flags << std::dec;
}

// The player window with the media control on the scripted media layer.
class MediaPlayerTest : public PlayerWindowTest {
public:
    MediaPlayerTest() { mci.Reset(); }
    ~MediaPlayerTest() override
    {
        delete form;
        form = nullptr;
        mci.Reset();
    }

    // The buttons enabled now, as a set of the three that are drawn.
    TButtonSet Enabled() const
    {
        TButtonSet set = 0;
        for (const TMPBtnType b : kButtons)
            if (player.IsButtonEnabled(b))
                set |= ButtonBit(b);
        return set;
    }
    // The middle of a button, in the window's coordinates.
    TPoint Middle(TMPBtnType button) const
    {
        const TRect r = player.ButtonRect(button);
        return { player.Left() + (r.left + r.right) / 2, player.Top() + (r.top + r.bottom) / 2 };
    }
    void Click(TMPBtnType button)
    {
        const TPoint p = Middle(button);
        window->Click(p.x, p.y);
        Drain();
    }
    void Key(std::uintptr_t key)
    {
        window->Key(key);
        Drain();
    }
    // Opens a device that reports `device` (stopped at 0 of 1000 ms and able to play unless
    // told otherwise).
    void OpenDevice(FakeDevice device = {})
    {
        mci.next = device;
        player.SetFileName("/sounds/bell.wav");
        player.Open();
        Drain();
    }
    // The commands sent since `mark` (status and capability queries left out), and where the
    // mark stands now.
    std::vector<Sent> CommandsSince(std::size_t& mark)
    {
        std::vector<Sent> sent;
        for (const MciCall& call : mci.Commands(mark)) {
            EXPECT_EQ(call.callback, player.Handle()) << CommandName(call.command);
            sent.push_back({ call.command, call.flags });
        }
        mark = mci.calls.size();
        return sent;
    }
    std::string Error(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const EMCIDeviceError& e) {
            return e.Message();
        }
        return "";
    }

    FakeMci& mci = FakeMci::Instance();
    TMediaPlayer& player = *form->MediaPlayer1;
};

} // namespace corvane::test
