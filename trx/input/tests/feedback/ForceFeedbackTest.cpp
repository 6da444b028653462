// The force-feedback effect against a fake haptic device, the game
// controller's effect on a scripted gamepad with force feedback, and the
// units the platform's haptic takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../manager/InputFixture.h"
#include "backend/HapticUnits.h"
#include "input/devices/DeviceGameController.h"
#include "input/feedback/ForceFeedbackEffect.h"

namespace {

using inputbackend::EffectDescription;
using inputbackend::EffectGroup;
using inputbackend::EffectKind;

// The tests name each parameter by its offset from kEffectTagBase. A pair whose tag is 0 ends a
// list, so it is written as a bare {0, 0} and not through this helper.
constexpr uint32_t Tag(int n) {
  return kEffectTagBase + static_cast<uint32_t>(n);
}

// Records the calls that matter as text, in order, so a test can compare a whole sequence at once.
// Ramp and custom effects are created on it too, although HasEffect admits only Constant.
class FakeHaptic final : public inputbackend::HapticDevice {
 public:
  bool HasEffect(EffectKind kind) const override { return kind == EffectKind::Constant; }
  bool HasStatus() const override { return hasStatus; }
  bool SetAutocenter(int percent) override {
    calls.push_back("autocenter " + std::to_string(percent));
    return autocenterWorks;
  }
  bool SetGain(int) override { return true; }
  int CreateEffect(const EffectDescription& d) override {
    calls.push_back("create");
    created = d;
    // 7 is the only handle ever given out, and SetEffectParameters checks for it, so an effect
    // that loses or mixes up its handle gets a refusal.
    return failCreate ? -1 : 7;
  }
  bool SetEffectParameters(int effect, EffectGroup group, const EffectDescription& d) override {
    calls.push_back("set " + std::to_string(static_cast<int>(group)));
    sent = d;
    // The call is recorded before the answer is worked out, so a refused group still shows up as
    // the last entry in calls.
    return effect == 7 && group != refuse;
  }
  bool RunEffect(int, uint32_t iterations) override {
    calls.push_back("run " + std::to_string(iterations));
    return true;
  }
  bool StopEffect(int) override {
    calls.push_back("stop");
    return true;
  }
  void DestroyEffect(int) override { calls.push_back("destroy"); }
  int GetEffectStatus(int) override { return 1; }

  std::vector<std::string> calls;
  EffectDescription created;
  EffectDescription sent;
  bool failCreate = false;
  bool hasStatus = true;
  bool autocenterWorks = true;
  EffectGroup refuse = EffectGroup::Envelope;
};

using Calls = std::vector<std::string>;

TEST(ForceFeedbackEffect, LifecycleResultsAndWhatReachesTheDevice) {
  FakeHaptic haptic;
  ForceFeedbackEffect effect(ForceFeedbackEffect::kConstant, "Constant Force");
  // The constructor adds 0x7800 to the kind it is given, so GetFlags does not equal the bare kind.
  EXPECT_EQ(effect.GetFlags(), ForceFeedbackEffect::kConstant | 0x7800);
  // Before creation nothing reaches the device.
  EXPECT_EQ(effect.Start(1, 0), ForceFeedbackEffect::kNotCreated);
  EXPECT_EQ(effect.Stop(), ForceFeedbackEffect::kNotCreated);
  EXPECT_EQ(effect.Release(), ForceFeedbackEffect::kNotCreated);
  EXPECT_EQ(effect.GetStatus(), ForceFeedbackEffect::kNotPlaying);
  // A list holding only its end is valid: it succeeds and leaves the magnitude at 0.
  const EffectTag endOnly[] = {{0, 0}};
  EXPECT_EQ(effect.SetParameters(endOnly), ForceFeedbackEffect::kOk);
  EXPECT_EQ(effect.GetDescription().magnitude, 0);
  // Stored before creation, used by it; a 64-bit pointer survives whole.
  const int32_t directions[2] = {4500, -7};
  // The tags come in no particular order, and Tag(4) carries the address of the directions as an
  // integer. Tag(99) does not make the call fail.
  const EffectTag before[] = {{Tag(19), 2},      {Tag(1), 5000},
                              {Tag(5), 2000000}, {Tag(4), reinterpret_cast<intptr_t>(directions)},
                              {Tag(99), 1},      {0, 0}};
  EXPECT_EQ(effect.SetParameters(before), ForceFeedbackEffect::kOk);
  // SetParameters without a device only stores the values. They travel later, in the description
  // that Create passes down.
  EXPECT_TRUE(haptic.calls.empty());
  EXPECT_EQ(effect.Create(&haptic), ForceFeedbackEffect::kOk);
  EXPECT_EQ(haptic.created.kind, EffectKind::Constant);
  EXPECT_EQ(haptic.created.magnitude, 5000);
  EXPECT_EQ(haptic.created.durationUs, 2000000u);
  EXPECT_EQ(haptic.created.directions[0], 4500);
  EXPECT_EQ(haptic.created.directions[1], -7);
  EXPECT_EQ(effect.Create(&haptic), ForceFeedbackEffect::kAlreadyCreated);
  EXPECT_EQ(effect.StartOnce(), ForceFeedbackEffect::kOk);
  EXPECT_EQ(effect.GetStatus(), ForceFeedbackEffect::kPlaying);
  // Groups go in their order; the first refusal ends the sending.
  haptic.calls.clear();
  haptic.refuse = EffectGroup::Gain;
  // The tags are deliberately out of group order. The device still sees groups 0, 2, 3 and 4, with
  // 1 skipped because no tag here touches it. Gain is 4, so its refusal is the last call and
  // nothing follows it.
  const EffectTag after[] = {{Tag(21), 5000}, {Tag(25), 10},   {Tag(5), 1},
                             {Tag(1), -3},    {Tag(18), 0x20}, {0, 0}};
  EXPECT_EQ(effect.SetParameters(after), ForceFeedbackEffect::kSetParametersFailed);
  EXPECT_EQ(haptic.calls, (Calls{"set 0", "set 2", "set 3", "set 4"}));
  // Released, then created again: downloaded with the same parameters.
  haptic.calls.clear();
  EXPECT_EQ(effect.Release(), ForceFeedbackEffect::kOk);
  EXPECT_EQ(effect.Create(&haptic), ForceFeedbackEffect::kOk);
  EXPECT_EQ(haptic.calls, (Calls{"destroy", "create"}));
  // The new magnitude was stored although SetParameters reported a failure, so a refused send does
  // not roll the values back.
  EXPECT_EQ(haptic.created.magnitude, -3);
  // The effect exists again here, so the missing status support gives kStatusFailed, not the
  // kNotPlaying seen before creation.
  haptic.hasStatus = false;
  EXPECT_EQ(effect.GetStatus(), ForceFeedbackEffect::kStatusFailed);
  // The getters write the value after each tag.
  EffectTag read[] = {{Tag(1), 0}, {Tag(25), 0}, {Tag(4), 0}, {0, 0}};
  effect.GetParameters(read);
  EXPECT_EQ(read[0].value, -3);
  EXPECT_EQ(read[1].value, 10);
  // The value read back is an address. The directions set before the first creation are still
  // behind it after the second SetParameters, the release and the new creation.
  EXPECT_EQ(reinterpret_cast<const int32_t*>(read[2].value)[0], 4500);
}

TEST(ForceFeedbackEffect, FailuresGiveTheirCodes) {
  FakeHaptic haptic;
  // The fake would accept a creation at this point, so the error comes from the effect itself:
  // kAttack alone selects no kind that has a parameter block.
  ForceFeedbackEffect none(ForceFeedbackEffect::kAttack, "No kind");
  EXPECT_EQ(none.Create(&haptic), ForceFeedbackEffect::kNoParameterBlock);
  haptic.failCreate = true;
  ForceFeedbackEffect ramp(ForceFeedbackEffect::kRamp, "Ramp");
  EXPECT_EQ(ramp.Create(&haptic), ForceFeedbackEffect::kCreateFailed);
  haptic.failCreate = false;
  ASSERT_EQ(ramp.Create(&haptic), ForceFeedbackEffect::kOk);
  EXPECT_EQ(haptic.created.kind, EffectKind::Ramp);
  ASSERT_EQ(ramp.Release(), ForceFeedbackEffect::kOk);
  // The same device refusal now gives another code. An effect that was never created reports
  // kCreateFailed, while one that was created and released reports kDownloadFailed.
  haptic.failCreate = true;
  EXPECT_EQ(ramp.Create(&haptic), ForceFeedbackEffect::kDownloadFailed);
  // The envelope: stored, sized 20, sent once created.
  const EffectTag envelope[] = {{Tag(1), 8000}, {Tag(6), 250000}, {0, 0}};
  // The last Create failed, so there is no device effect to send to, and the fake's default
  // refusal of the Envelope group does not come into play.
  EXPECT_EQ(ramp.SetEnvelope(envelope), ForceFeedbackEffect::kOk);
  EXPECT_EQ(ramp.GetEnvelopeSize(), 20);
  EffectTag read[] = {{Tag(1), 0}, {Tag(6), 0}, {0, 0}};
  ramp.GetEnvelope(read);
  EXPECT_EQ(read[0].value, 8000);
  EXPECT_EQ(read[1].value, 250000);
}

TEST(ForceFeedbackEffect, CustomForceReadsExactlyChannelsTimesSamples) {
  FakeHaptic haptic;
  ForceFeedbackEffect custom(ForceFeedbackEffect::kCustom, "Custom");
  // The tag passes only an address, so 2 channels x 3 samples is the sole bound on the read. The
  // array has exactly those 6 values, and reading one more would run past its end.
  const int32_t data[6] = {1, 2, 3, 4, 5, 6};
  const EffectTag tags[] = {
      {Tag(1), 2}, {Tag(7), 3}, {Tag(6), reinterpret_cast<intptr_t>(data)}, {0, 0}};
  ASSERT_EQ(custom.SetParameters(tags), ForceFeedbackEffect::kOk);
  ASSERT_EQ(custom.Create(&haptic), ForceFeedbackEffect::kOk);
  EXPECT_EQ(haptic.created.customChannels, 2u);
  EXPECT_EQ(haptic.created.customSamples, 3u);
  ASSERT_NE(haptic.created.customData, nullptr);
  EXPECT_NE(haptic.created.customData, data);  // the effect's own copy
  EXPECT_EQ(haptic.created.customData[5], 6);
}

// Describe replaces the default devices, so the pad is the only one and the fixture's keyboard
// stays null: Key must not be called here. The backend holds a pointer to haptic, which outlives
// it because TearDown shuts the input down before the members are destroyed.
class ForceFeedbackPad : public input_test::InputFixture {
 protected:
  void Describe(inputbackend::ScriptedInputBackend& backend) override {
    Scripted& pad = backend.AddGamepad("Rumble Pad");
    pad.forceFeedback = true;
    pad.haptic = &haptic;
  }
  FakeHaptic haptic;
};

TEST_F(ForceFeedbackPad, TheControllerTurnsAutocentringOffAndStartsItsEffectOnAcquiring) {
  Start(true);
  // The cast is unchecked. It holds because game devices were asked for and the pad is the only
  // device described, so index 0 can be nothing else.
  auto* pad = static_cast<DeviceGameController*>(manager->FindDevice(0));
  ASSERT_NE(pad, nullptr);
  EXPECT_TRUE(pad->HasForceFeedback());
  ASSERT_NE(pad->GetEffect(), nullptr);
  EXPECT_STREQ(pad->GetEffect()->GetName().GetText(), "Constant Force");
  EXPECT_EQ(haptic.calls, (Calls{"autocenter 0"}));
  // Nothing creates the effect: acquiring starts it, which reports so.
  EXPECT_EQ(pad->GetLastStartResult(), ForceFeedbackEffect::kNotCreated);
  EXPECT_FALSE(pad->LoadEffectFromFile("effects.ffe", 0));
}

class ForceFeedbackPadWithoutAutocentre : public ForceFeedbackPad {
 protected:
  void Describe(inputbackend::ScriptedInputBackend& backend) override {
    ForceFeedbackPad::Describe(backend);
    // This must be set while the devices are described, since the controller turns autocentring
    // off during its Init and a later change would come too late.
    haptic.autocenterWorks = false;
  }
};

TEST_F(ForceFeedbackPadWithoutAutocentre, APadThatKeepsAutocentringIsLeftOut) {
  Start(true);
  EXPECT_TRUE(manager->GetDevices().empty());
  EXPECT_TRUE(SawLine("?DeviceGameController::Init(): SetProperty(DIPROP_AUTOCENTER) failed"));
}

}  // namespace

namespace {

TEST(HapticUnits, LevelsTimesAndDirectionsInThePlatformsUnits) {
  inputbackend::EffectDescription d;
  d.magnitude = 5000;
  d.durationUs = 2000000;
  d.coordinates = inputbackend::kCoordinatesPolar;
  d.directions[0] = 27000;
  std::vector<uint16_t> custom;
  platform::HapticEffect e;
  ToHapticEffect(d, &custom, &e);
  EXPECT_EQ(e.kind, platform::HapticEffect::Constant);
  // Levels scale from 10000 to 32767 and drop the fraction: 5000 x 32767 / 10000 is 16383.5, which
  // becomes 16383. Times go from microseconds to milliseconds, and the direction passes unchanged.
  EXPECT_EQ(e.level, 16383);
  EXPECT_EQ(e.lengthMs, 2000u);
  EXPECT_EQ(e.coordinates, platform::HapticEffect::Polar);
  EXPECT_EQ(e.direction[0], 27000);
  d.magnitude = -10000;
  // The infinite duration is a marker and has to map to the platform's own marker, not be divided
  // by 1000 like a real time.
  d.durationUs = inputbackend::kInfiniteDuration;
  ToHapticEffect(d, &custom, &e);
  EXPECT_EQ(e.level, -32767);
  EXPECT_EQ(e.lengthMs, platform::kHapticInfinity);
  // A custom force: exactly channels x samples values.
  const int32_t data[4] = {0, 10000, -10000, 5000};
  d.kind = inputbackend::EffectKind::Custom;
  d.customChannels = 1;
  // The array holds four values but only three are asked for, so 5000 must not appear in the
  // result.
  d.customSamples = 3;
  d.customData = data;
  ToHapticEffect(d, &custom, &e);
  ASSERT_EQ(custom.size(), 3u);
  // Custom samples are unsigned, so the scaled level is shifted up by 32768: 0 gives 32768, 10000
  // gives 32767 + 32768 = 65535, and -10000 gives -32767 + 32768 = 1.
  EXPECT_EQ(custom[0], 32768);
  EXPECT_EQ(custom[1], 65535);
  EXPECT_EQ(custom[2], 1);
}

}  // namespace
