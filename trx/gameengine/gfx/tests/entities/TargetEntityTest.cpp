/*
 * Checks how target entities pass activation and a position on to others by message. A sender
 * packs its position into two integer parameters at half scale, and a receiver doubles them again,
 * so the tests compare positions on one side and raw parameters on the other. MessageRecorder
 * entities stand at the receiving end to show what was sent, and the last tests cover how emitters
 * differ.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "entities/EntityFixture.h"
#include "gfx/entities/Emitter.h"
#include "gfx/entities/TargetEntity.h"

namespace entities_test {
namespace {

// Packs x into the low and y into the high 16 bits. Masking x keeps the sign bits of a negative x
// out of y, and the shift is done unsigned. The cast to int32_t sign-extends the result:
// Param1(32767, -32768) is 0x80007FFF, a negative number.
intptr_t Param1(int x, int y) {
  return static_cast<int32_t>((static_cast<uint32_t>(x) & 0xFFFF) |
                              (static_cast<uint32_t>(y) << 16));
}

class TargetTest : public EntityTest {
 protected:
  // Makes a recorder without a model that can be found under the given key.
  MessageRecorder* Receiver(const char* key) {
    return Create<MessageRecorder>("MessageRecorder", (std::string("Key=\"") + key + "\"").c_str(),
                                   nullptr);
  }
};

// Each 16-bit half is read as signed and doubled. A high half of 65535 is -1 and gives y = -2; a
// param2 of 0x10003 keeps only its low 16 bits, 3, and gives z = 6.
TEST_F(TargetTest, ActivationMessagesStoreTheDecodedPosition) {
  const struct {
    const char* name;
    intptr_t param1, param2;
    float x, y, z;
  } cases[] = {
      {"low 1, high 65535", 1 | (static_cast<intptr_t>(65535) << 16), 2, 2.0f, -2.0f, 4.0f},
      {"extremes", Param1(32767, -32768), -32767, 65534.0f, -65536.0f, -65534.0f},
      {"only the low 16 bits of param2", 0, 0x10003, 0.0f, 0.0f, 6.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* t = Create<TargetEntity_cl>("TargetEntity_cl");
    ASSERT_NE(t, nullptr);
    OstBase_cl::SendMsg(t, TARGET_MSG_ACTIVATE, c.param1, c.param2);
    EXPECT_TRUE(t->IsActive());
    EXPECT_FLOAT_EQ(t->GetTargetPosition().x, c.x);
    EXPECT_FLOAT_EQ(t->GetTargetPosition().y, c.y);
    EXPECT_FLOAT_EQ(t->GetTargetPosition().z, c.z);
  }
}

TEST_F(TargetTest, DeactivateMessagesDeactivateAndOtherIdsChangeNothing) {
  auto* t = Create<TargetEntity_cl>("TargetEntity_cl");
  ASSERT_NE(t, nullptr);
  OstBase_cl::SendMsg(t, 7, Param1(5, 5), 5);
  EXPECT_FALSE(t->IsActive());
  EXPECT_FLOAT_EQ(t->GetTargetPosition().x, 0.0f);
  OstBase_cl::SendMsg(t, TARGET_MSG_ACTIVATE, 0, 0);
  // Deactivation stores the position as well: 3, 4, 5 become 6, 8, 10. The unknown id 7 above
  // leaves both flag and position alone.
  OstBase_cl::SendMsg(t, TARGET_MSG_DEACTIVATE, Param1(3, 4), 5);
  EXPECT_FALSE(t->IsActive());
  EXPECT_FLOAT_EQ(t->GetTargetPosition().x, 6.0f);
  EXPECT_FLOAT_EQ(t->GetTargetPosition().y, 8.0f);
  EXPECT_FLOAT_EQ(t->GetTargetPosition().z, 10.0f);
}

// Keys are matched without regard to case, so "door" reaches both Door and DOOR. The sender bears
// the same key to show that it is left out.
TEST_F(TargetTest, NotifyTargetsSendsThePackedPositionToEveryOtherObjectKeyedLikeTarget) {
  MessageRecorder* door1 = Receiver("Door");
  MessageRecorder* door2 = Receiver("DOOR");
  MessageRecorder* other = Receiver("window");
  auto* sender = Create<TargetEntity_cl>("TargetEntity_cl", "Key=\"door\" Target=\"door\"");
  ASSERT_TRUE(door1 && door2 && other && sender);
  // Halved, cut toward zero and limited: 70000 gives 35000 and is capped at 32767, 3 gives 1, and
  // -5 gives -2.
  sender->SetTargetPosition(OstVector_cl(70000, 3, -5));
  sender->Activate();
  for (MessageRecorder* r : {door1, door2}) {
    ASSERT_EQ(r->messages.size(), 1u);
    EXPECT_EQ(r->messages[0].id, TARGET_MSG_ACTIVATE);
    EXPECT_EQ(r->messages[0].param1 & 0xFFFF, 32767);
    EXPECT_EQ(static_cast<int16_t>((r->messages[0].param1 >> 16) & 0xFFFF), 1);
    EXPECT_EQ(r->messages[0].param2, -2);
  }
  EXPECT_TRUE(other->messages.empty());
  // Not to itself: it would have decoded the position and stayed active.
  EXPECT_FLOAT_EQ(sender->GetTargetPosition().x, 70000.0f);

  sender->Activate();  // already active: nothing
  EXPECT_EQ(door1->messages.size(), 1u);
  // The lower limit is -32767, not -32768: -70000 gives -35000 and is capped there. -3 gives -1
  // and 9 gives 4.
  sender->SetTargetPosition(OstVector_cl(-70000, -3, 9));
  sender->Deactivate();
  ASSERT_EQ(door1->messages.size(), 2u);
  EXPECT_EQ(door1->messages[1].id, TARGET_MSG_DEACTIVATE);
  EXPECT_EQ(static_cast<int16_t>(door1->messages[1].param1 & 0xFFFF), -32767);
  EXPECT_EQ(static_cast<int16_t>((door1->messages[1].param1 >> 16) & 0xFFFF), -1);
  EXPECT_EQ(door1->messages[1].param2, 4);
}

// Even coordinates within the limits survive halving and doubling, as 100 goes out as 50 and comes
// back as 100. Messages are handled during Activate, so the whole chain has run when it returns.
TEST_F(TargetTest, AChainPassesActivationOnAndARoundTripOfPackingIsExactOnEvenUnits) {
  auto* first = Create<TargetEntity_cl>("TargetEntity_cl", "Target=\"second\"");
  auto* second = Create<TargetEntity_cl>("TargetEntity_cl", "Key=\"second\" Target=\"third\"");
  MessageRecorder* third = Receiver("third");
  ASSERT_TRUE(first && second && third);
  first->SetTargetPosition(OstVector_cl(100, -200, 4));
  first->Activate();
  EXPECT_TRUE(second->IsActive());
  EXPECT_FLOAT_EQ(second->GetTargetPosition().x, 100.0f);
  EXPECT_FLOAT_EQ(second->GetTargetPosition().y, -200.0f);
  EXPECT_FLOAT_EQ(second->GetTargetPosition().z, 4.0f);
  ASSERT_EQ(third->messages.size(), 1u);
}

TEST_F(TargetTest, AnEmptyTargetSendsNothing) {
  MessageRecorder* anyone = Receiver("");
  auto* t = Create<TargetEntity_cl>("TargetEntity_cl");
  ASSERT_TRUE(anyone && t);
  t->Activate();
  EXPECT_TRUE(t->IsActive());
  EXPECT_TRUE(anyone->messages.empty());
}

TEST_F(TargetTest, ATargetLongerThanTheKeyIsCutToTheMember) {
  const std::string longKey(300, 'k');
  auto* t = Create<TargetEntity_cl>("TargetEntity_cl", ("Target=\"" + longKey + "\"").c_str());
  ASSERT_NE(t, nullptr);
  // One less than the key size, because the last character of the member is the terminator.
  EXPECT_EQ(std::string(t->GetTarget()), longKey.substr(0, OST_VARIABLE_KEY_SIZE - 1));
}

// Unlike a plain target entity, which ignores a second Activate, an emitter drops its target flag
// after notifying, so each call sends again.
TEST_F(TargetTest, ActivatingAnEmitterTwiceNotifiesItsTargetsTwice) {
  MessageRecorder* door = Receiver("door");
  auto* e = Create<Emitter_cl>("Emitter_cl", "Target=\"door\"");
  ASSERT_TRUE(door && e);
  e->Activate();
  e->Activate();
  ASSERT_EQ(door->messages.size(), 2u);
  EXPECT_EQ(door->messages[0].id, TARGET_MSG_ACTIVATE);
  EXPECT_EQ(door->messages[1].id, TARGET_MSG_ACTIVATE);
  EXPECT_FALSE(e->IsActive());
  EXPECT_TRUE(e->IsEmitterActive());
  // The target flag was cleared again: deactivating sends nothing.
  e->Deactivate();
  EXPECT_EQ(door->messages.size(), 2u);
}

TEST_F(TargetTest, AnActivationMessageActivatesAnEmitter) {
  MessageRecorder* door = Receiver("door");
  auto* e = Create<Emitter_cl>("Emitter_cl", "Target=\"door\" Active=\"FALSE\"");
  ASSERT_TRUE(door && e);
  EXPECT_FALSE(e->IsEmitterActive());
  OstBase_cl::SendMsg(e, TARGET_MSG_ACTIVATE, Param1(1, 2), 3);
  EXPECT_TRUE(e->IsEmitterActive());
  ASSERT_EQ(door->messages.size(), 1u);
  // The emitter decodes 1, 2, 3 to 2, 4, 6 and packs them again for its own target, which gets the
  // original values.
  EXPECT_EQ(door->messages[0].param1, Param1(1, 2));
  EXPECT_EQ(door->messages[0].param2, 3);
}

}  // namespace
}  // namespace entities_test
