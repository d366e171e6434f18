// PluginPayload: the files Helmkit carries: the plug-in compressed in the SZDD format and the
// one-byte dummy. The build writes their definitions (quarnel-plugin-standin).
#pragma once

#include <cstdint>
#include <span>

namespace installer::helmkit {

std::span<const uint8_t> CompressedPluginResource();
std::span<const uint8_t> DummyResource();

}  // namespace installer::helmkit
