/*
 * Runs the session protocol's encoders and decoders against each other, then feeds the decoders
 * damaged bytes. Sample builders supply fixed values, a message is encoded, and its bytes go back
 * through the decoder. Both directions report refusal by an empty result. The connection settings
 * are tested the same way, ending with a flag value and a shortened buffer that must not decode.
 */
#include "platform/dplay/SessionWire.h"

#include <gtest/gtest.h>

#include "platform/dplay/ConnectionSettings.h"

namespace {

using namespace platform::dplay;
using platform::Guid;

SessionInfo SampleSession() {
  SessionInfo session;
  session.instance = *Guid::Parse("{11111111-2222-3333-4444-555555555555}");
  session.application = *Guid::Parse("{8B5785C0-F422-11D2-B779-00A0C9A0FD9C}");
  session.name = "Ana's session";
  session.flags = 0x40;
  session.maxPlayers = 8;
  session.currentPlayers = 2;
  session.user = {11, 22, 33, 44};
  return session;
}

PlayerInfo SamplePlayer() { return {0x101, "Ana", 0x100, {0, 1, 0, 0}, 0x7F000001}; }

// Fills the same fields whatever the kind, so one builder serves the whole loop below. A new
// message field needs a non-default value here, or the round trip would not notice its loss.
wire::Message WithKind(wire::Kind kind) {
  wire::Message m;
  m.kind = kind;
  m.instance = SampleSession().instance;
  m.tag = 7;
  m.refusal = wire::Refusal::kFull;
  m.player = SamplePlayer();
  m.from = 0x101;
  m.to = 1;
  m.data = {1, 2, 3};
  m.session = SampleSession();
  // The names are three and four characters long, so a decoder that gets a name's length wrong
  // loses its place in the list.
  m.players = {SamplePlayer(), {1, "Host", 0x100, {}, 0}};
  return m;
}

TEST(SessionWireTest, EveryMessageKindComesBackAsWritten) {
  for (wire::Kind kind : {wire::Kind::kJoin, wire::Kind::kCreatePlayer, wire::Kind::kDestroyPlayer, wire::Kind::kSend,
                          wire::Kind::kJoinAccepted, wire::Kind::kJoinRefused, wire::Kind::kPlayerCreated,
                          wire::Kind::kPlayerDestroyed, wire::Kind::kDeliver, wire::Kind::kSessionChanged}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const wire::Message sent = WithKind(kind);
    const auto bytes = wire::EncodeMessage(sent);
    ASSERT_TRUE(bytes);
    const auto back = wire::DecodeMessage(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, kind);
    // Re-encoding what was read gives the same bytes: every carried field survived.
    EXPECT_EQ(wire::EncodeMessage(*back), bytes);
  }
}

TEST(SessionWireTest, ProbesAndAnswersRoundTrip) {
  const auto probe = wire::EncodeProbe({SampleSession().application});
  ASSERT_TRUE(probe);
  // A GUID takes 16 bytes, which leaves 5 for the rest of the probe. A different size means a
  // different wire format.
  EXPECT_EQ(probe->size(), 21u);
  EXPECT_EQ(wire::DecodeProbe(*probe)->application, SampleSession().application);
  EXPECT_FALSE(wire::DecodeProbeReply(*probe)) << "a probe is not an answer";

  const auto reply = wire::EncodeProbeReply({30866, SampleSession()});
  ASSERT_TRUE(reply);
  const auto back = wire::DecodeProbeReply(*reply);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->port, 30866);
  EXPECT_EQ(back->session, SampleSession());
}

TEST(SessionWireTest, TruncatedExtendedOrUnknownBytesAreRefused) {
  const auto bytes = wire::EncodeMessage(WithKind(wire::Kind::kJoinAccepted));
  ASSERT_TRUE(bytes);
  // Cuts run from 0 to one byte short of the whole, so empty input is tried as well as a break at
  // every later position.
  for (std::size_t cut = 0; cut < bytes->size(); ++cut) {
    EXPECT_FALSE(wire::DecodeMessage({bytes->data(), cut})) << "cut at " << cut;
  }
  std::vector<std::uint8_t> longer = *bytes;
  longer.push_back(0);
  EXPECT_FALSE(wire::DecodeMessage(longer));
  EXPECT_FALSE(wire::DecodeMessage(std::vector<std::uint8_t>{0x7F}));
  std::vector<std::uint8_t> badRefusal = *wire::EncodeMessage(WithKind(wire::Kind::kJoinRefused));
  // Relies on the refusal being the last byte of a kJoinRefused message. A field encoded after it
  // would make this line damage something else.
  badRefusal.back() = 9;
  EXPECT_FALSE(wire::DecodeMessage(badRefusal));
}

TEST(SessionWireTest, FieldsOverTheirLimitsAreNeitherWrittenNorRead) {
  wire::Message named = WithKind(wire::Kind::kCreatePlayer);
  // One byte over the text limit here, one entry over the player limit below, so an off-by-one in
  // either check shows.
  named.player.name.assign(wire::kMaxTextBytes + 1, 'x');
  EXPECT_FALSE(wire::EncodeMessage(named));
  wire::Message many = WithKind(wire::Kind::kJoinAccepted);
  many.players.assign(wire::kMaxPlayers + 1, SamplePlayer());
  EXPECT_FALSE(wire::EncodeMessage(many));
  // A length field that claims more than the limit is refused before anything is taken.
  const std::vector<std::uint8_t> claimsHuge{
      static_cast<std::uint8_t>(wire::Kind::kSend), 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_FALSE(wire::DecodeMessage(claimsHuge));
}

TEST(ConnectionSettingsTest, RoundTripAndOnlyOneOfTheTwoRoads) {
  ConnectionSettings settings;
  settings.flags = ConnectionSettings::kJoinSession;
  settings.session = SampleSession();
  settings.playerName = "Ana";
  settings.serviceProvider = *Guid::Parse("{4D2C4E1A-7F3B-4C8E-9A61-3E0B5F2D9C47}");
  settings.hostAddress = "127.0.0.1";
  const auto bytes = EncodeConnectionSettings(settings);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(DecodeConnectionSettings(*bytes), settings);
  settings.flags = 3;
  // Encoding still yields bytes for these flags, as its result is used directly, so the refusal
  // comes from the decoder.
  EXPECT_FALSE(DecodeConnectionSettings(*EncodeConnectionSettings(settings)));
  // These bytes were encoded before the flags changed, so the missing last byte is their only
  // fault.
  EXPECT_FALSE(DecodeConnectionSettings({bytes->data(), bytes->size() - 1}));
}

}  // namespace
