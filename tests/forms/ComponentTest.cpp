/*
 * Checks component lifetime from both ends: a deleted form destroys the probes it still owns, and
 * a probe deleted first withdraws from the form's component list, control list and mouse capture.
 */
#include "platform/forms/Component.h"

#include <gtest/gtest.h>

#include "tests/forms/Probe.h"

namespace corvane::test {
namespace {

TEST(Component, AnOwnerFreesWhatItOwnsLastMadeFirst)
{
    // Has to outlive the form, because each probe's destructor appends to it.
    std::vector<std::string> log;
    auto* form = new TProbeForm(nullptr);
    for (const char* name : { "A", "B", "C" }) {
        auto* probe = new TProbe(form);
        probe->SetName(name);
        probe->SetParent(form);
        probe->log = &log;
    }
    EXPECT_EQ(form->Components().size(), 3u);
    EXPECT_EQ(form->Controls().size(), 3u);
    delete form;
    EXPECT_EQ(log, (std::vector<std::string> { "destroy C", "destroy B", "destroy A" }));
}

TEST(Component, AComponentFreedEarlyLeavesItsOwnerAndForm)
{
    TProbeForm form(nullptr);
    auto* probe = new TProbe(&form);
    probe->SetParent(&form);
    probe->SetCapture();
    delete probe;
    EXPECT_TRUE(form.Components().empty());
    EXPECT_TRUE(form.Controls().empty());
    EXPECT_EQ(form.CaptureControl(), nullptr);
}

} // namespace
} // namespace corvane::test
