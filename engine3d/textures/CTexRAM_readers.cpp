// CTexRAM: the TGA, PCX and BMP readers: the file by the data path, then the decoded image made
// the texture's.
#include "engine3d/textures/CTexRAM.h"
#include "engine3d/textures/detail/ImageDecoders.h"

namespace {

// The data path with its extension replaced (or added).
std::string WithExtension(const std::string& path, const char* extension) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? path.substr(0, dot) : path) + extension;
}

}  // namespace

bool CTexRAM::ReadImageFile(const char* extension, std::vector<std::uint8_t>& bytes) {
  const std::string path = WithExtension(m_filePath, extension);
  SetName(path);
  // A separate object reads, so that this texture's own stream is left alone.
  CObjGDB reader;
  return reader.ReadWholeFile(path, bytes) == 0;
}

bool CTexRAM::LoadTGA() {
  std::vector<std::uint8_t> bytes;
  return ReadImageFile(".TGA", bytes) && ReadTgaData(bytes);
}

bool CTexRAM::LoadPCX() {
  std::vector<std::uint8_t> bytes;
  return ReadImageFile(".PCX", bytes) && ReadPcxData(bytes);
}

bool CTexRAM::LoadBMP() {
  std::vector<std::uint8_t> bytes;
  return ReadImageFile(".BMP", bytes) && ReadBmpData(bytes);
}

bool CTexRAM::ReadTgaData(std::span<const std::uint8_t> file) {
  texture_detail::DecodedImage image;
  return AdoptImage(texture_detail::DecodeTga(file, image), image, true);
}

bool CTexRAM::ReadPcxData(std::span<const std::uint8_t> file) {
  texture_detail::DecodedImage image;
  return AdoptImage(texture_detail::DecodePcx(file, image), image, true);
}

bool CTexRAM::ReadBmpData(std::span<const std::uint8_t> file) {
  texture_detail::DecodedImage image;
  return AdoptImage(texture_detail::DecodeBmp(file, image), image, false);
}

bool CTexRAM::AdoptImage(std::uint32_t decodeResult, texture_detail::DecodedImage& image, bool resampleWhenRefused) {
  SetLastError(decodeResult);
  if (decodeResult != 0) return false;
  FreeImage();
  ReplaceImage(std::move(image.pixels), image.width, image.height, image.format);
  if (!PrepareForDevice() && (!resampleWhenRefused || !MakeSquarePowerOfTwo())) {
    if (!resampleWhenRefused) SetLastError(kErrTexRefused);
    FreeImage();
    return false;
  }
  MarkLoaded();
  std::int32_t id = 0;
  if (FindIdByName(m_filePath, &id)) SetId(id);
  return true;
}
