/*
 * Checks the queue of screen and world texts that Message collects until ClearTexts. Each test
 * queues texts, then reads them back by index in the order they were added. A null text adds no
 * entry, and an index outside the queue gives null.
 */
#include <gtest/gtest.h>

#include <string>

#include "ostra71_test/EngineFixture.h"

namespace {

class OstMessage : public ostra_test::EngineTest {};

TEST_F(OstMessage, PrintAndDrawMessage3DQueueTextsForTheFrame) {
  Ostra::Message.Print(10, 20, "Tris: %i", 1234);
  // In this form the position follows a leading argument: x is 30 and y is 40.
  Ostra::Message.Print(1, 30, 40, "%s/%d", "fps", 60);
  Ostra::Message.DrawMessage3D(OstVector_cl(1, 2, 3), "label", 1);
  Ostra::Message.DrawMessage3D(OstVector_cl(), nullptr);  // ignored
  ASSERT_EQ(Ostra::Message.GetNumTexts(), 3);

  const OstMessageText_t* a = Ostra::Message.GetText(0);
  EXPECT_FALSE(a->is3D);
  EXPECT_EQ(a->x, 10);
  EXPECT_EQ(a->y, 20);
  EXPECT_EQ(a->text, "Tris: 1234");
  const OstMessageText_t* b = Ostra::Message.GetText(1);
  EXPECT_EQ(b->x, 30);
  EXPECT_EQ(b->y, 40);
  EXPECT_EQ(b->text, "fps/60");
  const OstMessageText_t* c = Ostra::Message.GetText(2);
  EXPECT_TRUE(c->is3D);
  EXPECT_EQ(c->point.z, 3.0f);
  EXPECT_EQ(c->text, "label");
  EXPECT_EQ(Ostra::Message.GetText(3), nullptr);
  EXPECT_EQ(Ostra::Message.GetText(-1), nullptr);

  Ostra::Message.ClearTexts();
  EXPECT_EQ(Ostra::Message.GetNumTexts(), 0);
}

TEST_F(OstMessage, QueueDropsTextsBeyondItsCap) {
  // Each text is its own index, so the last entry shows that the earliest texts stay and later
  // ones are dropped.
  for (int i = 0; i < OST_MAX_MESSAGE_TEXTS + 10; ++i) Ostra::Message.Print(0, i, "%d", i);
  Ostra::Message.DrawMessage3D(OstVector_cl(), "late");
  ASSERT_EQ(Ostra::Message.GetNumTexts(), OST_MAX_MESSAGE_TEXTS);
  EXPECT_EQ(Ostra::Message.GetText(OST_MAX_MESSAGE_TEXTS - 1)->text,
            std::to_string(OST_MAX_MESSAGE_TEXTS - 1));
}

}  // namespace
