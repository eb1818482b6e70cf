/*
 * Checks that TScopedMessageBoxService swaps the process-wide message box service for a recording
 * fake only within its scope, and that the fake records each message and answers from its queue.
 */
#include "ui/common/TRecordingMessageBoxService.h"

#include <gtest/gtest.h>

TEST(TRecordingMessageBoxServiceTest, ReplacesTheProcessWideServiceOnlyWhileInScope)
{
    TRecordingMessageBoxService Fake;
    {
        TScopedMessageBoxService Scope(Fake);
        MessageBoxes().Information(QStringLiteral("帐号不能为空！"));
        // The first Ask takes the queued false; with the queue empty, the second is expected to
        // answer true.
        Fake.Answers = {false};
        EXPECT_FALSE(MessageBoxes().Ask(MsgCaption::Question, QStringLiteral("q?"), nullptr));
        EXPECT_TRUE(MessageBoxes().Ask(MsgCaption::Question, QStringLiteral("again?"), nullptr));
    }
    EXPECT_NE(&MessageBoxes(), &Fake);
    ASSERT_EQ(Fake.Entries().size(), 3);
    EXPECT_EQ(Fake.Entries()[0].Caption, QStringLiteral("提示"));
    EXPECT_EQ(Fake.Entries()[0].Kind, TMessageKind::Information);
    EXPECT_EQ(Fake.Entries()[1].Kind, TMessageKind::Question);
}
