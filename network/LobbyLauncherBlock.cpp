// LobbyLauncherBlock: the block's writer and its bounded reader.
#include "network/LobbyLauncherBlock.h"

#include <algorithm>

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

namespace {

// Turns the race settings into the launcher's byte block and back. Write and Read walk the fields
// in the same order with the same widths, so a change to one has to be made in the other and in
// kFixedSize. The widths count the terminating NUL.
constexpr std::size_t kNameField = 65;
constexpr std::size_t kIdField = 65;
constexpr std::size_t kHostAddressField = 34;
constexpr std::size_t kServerAddressField = 36;

// The text of a field: up to its first NUL, or the whole field.
std::string FieldText(platform::ByteReader& in, std::size_t size) {
  const std::span<const std::uint8_t> field = in.Take(size);
  return {field.begin(), std::find(field.begin(), field.end(), std::uint8_t{0})};
}

}  // namespace

std::vector<std::uint8_t> LobbyLauncherBlock::Write() const {
  std::vector<std::uint8_t> bytes;
  // kFixedSize already counts the game-info NUL: 172 bytes lie before the text and 1 + 4 + 36 + 3
  // * 4 = 53 after it, 225 in all.
  bytes.reserve(gameInfo.size() + kFixedSize);
  platform::ByteWriter out(bytes);
  out.U32(host ? 1 : 0);
  out.FixedText(playerName, kNameField);
  out.FixedText(playerId, kIdField);
  out.FixedText(hostAddress, kHostAddressField);
  out.U32(static_cast<std::uint32_t>(gameInfo.size()));
  out.FixedText(gameInfo, gameInfo.size() + 1);
  out.U32(kTailMark);
  out.FixedText(serverAddress, kServerAddressField);
  out.U32(serverPort);
  out.U32(maxPlayers);
  out.U32(sessionId);
  return bytes;
}

std::optional<LobbyLauncherBlock> LobbyLauncherBlock::Read(std::span<const std::uint8_t> block) {
  platform::ByteReader in(block);
  LobbyLauncherBlock settings;
  try {
    settings.host = in.U32() != 0;
    settings.playerName = FieldText(in, kNameField);
    settings.playerId = FieldText(in, kIdField);
    settings.hostAddress = FieldText(in, kHostAddressField);
    const std::uint32_t length = in.U32();
    // The first test keeps the subtraction from wrapping. In a block of 230 bytes a length of 5
    // passes and 6 is refused.
    if (length > block.size() || block.size() - length < kFixedSize) return std::nullopt;
    settings.gameInfo = FieldText(in, length + 1);
    // The tail mark is stepped over; its value is not compared.
    in.U32();
    settings.serverAddress = FieldText(in, kServerAddressField);
    settings.serverPort = in.U32();
    settings.maxPlayers = in.U32();
    settings.sessionId = in.U32();
  } catch (const platform::ByteReadError&) {
    // Reached when the block ends before its length word, ahead of the size test.
    return std::nullopt;
  }
  return settings;
}
