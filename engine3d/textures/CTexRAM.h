// CTexRAM: a texture image held in main memory: size, pixel format and pixels, read from a TGA,
// PCX or BMP file found by name, format conversion, resampling, single pixels, the texture id
// registry and the video-memory total. Global state: that registry, the last-error value and the
// total (process-wide, game thread only).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine3d/textures/TextureResultCodes.h"
#include "framework/objects/CObjBhv.h"
#include "framework/objects/CObjectRegistry.h"

namespace texture_detail {
struct DecodedImage;
}

// A texture image. Pixels are rows top to bottom, pixels left to right, no row padding, in one of
// the six formats of texture_detail::PixelCodec.h. An image is "loaded" once a reader or
// CreateFilled succeeded: its pixels are then counted in the video-memory total until it is
// destroyed or replaced. Every failure leaves a texture error code (TextureResultCodes.h) in
// LastError(), except the failures of the file layer, which leave it unchanged.
//
// Persistence: a texture stores only its name (the CObjBhv chunks); reading it finds the image
// again by that name. Its object file is named after the image's file title, and the name index
// records the image's data path under the texture's id ("data/texture/fnt8.bmp"), which is how the
// archive manager finds textures by id. Bodies: CTexRAM.cpp (life, registry, names),
// CTexRAM_pixels.cpp (pixels, conversion, resampling), CTexRAM_readers.cpp (the image readers).
class CTexRAM : public CObjBhv {
 public:
  // Object-file category of textures ("atom/Texture/"), and the category number messages see.
  static constexpr int kTextureFolder = 8;
  static constexpr int kTextureCategory = 5;

  CTexRAM();
  // Takes the pixels out of the total, frees them and leaves the registry.
  ~CTexRAM() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;
  // The texture a node is, or null.
  static CTexRAM* FromNode(CNod* node);

  // CObjBhv's chunks, then CreateFromName with the object's own name: 0, kErrChunkRead (0x10010012) when either
  // fails.
  std::uint32_t ReadChunk() override;
  // The archive manager's "atom/Texture/"; kErrNoCategoryFolder (0x10010010) when there is none.
  std::uint32_t GetDirectory(std::string& out) override;
  // False without a data path; otherwise records the data path under the texture's id (the id the
  // index already holds for that path, else a new one), without writing the index file.
  bool RegisterInIndex() override;
  // Writes the object file (named after the image's file title) and keeps the image's data path
  // in the index under the texture's id. 0 or CObjGDB::Save's error.
  std::uint32_t Save() override;
  int GetCategory() const override;
  // Finds the image file of `name` (kind 6) through the installed data-file lookup, records its
  // data path and reads it with LoadBMP, else LoadTGA, else LoadPCX; then joins the registry.
  // 0 on success, 1 on any failure (exceptions of the file layer included).
  int CreateFromName(const char* name) override;
  // Nothing: a texture keeps its image.
  void Clear() override;

  // The pixels while loaded, else null. Owned by the texture; valid until the image changes.
  virtual std::uint8_t* GetPixels();
  // A new width x height image of one colour in format 4 or 5 (each float truncated, low byte
  // taken). False with kErrTexBadArgument (0x10040002) for another format (nothing allocated), kErrTexNoMemory
  // (0x10040001) without memory, kErrTexRefused (0x10040006) when PrepareForDevice refuses (the buffer is freed). On
  // failure the texture keeps what it had.
  virtual bool CreateFilled(float alpha, float red, float green, float blue, std::uint32_t width, std::uint32_t height,
                            std::uint8_t format);
  virtual std::uint8_t GetFormat() const;
  // The readers of the image file at the data path with the reader's own extension (".BMP",
  // ".PCX", ".TGA"; looked up without case). True when the image was read; see ReadBmpData.
  virtual bool LoadBMP();
  virtual bool LoadPCX();
  virtual bool LoadTGA();
  // The member list belongs to device textures: nothing here, and null.
  virtual void AddMember(CNod* member);
  virtual void RemoveMember(CNod* member);
  virtual CNod* GetFirstMember();
  virtual CNod* GetNextMember();
  // Makes the image usable by the render device; true when the device accepts its size (always
  // here).
  virtual bool PrepareForDevice();

  // The readers' second half: the bytes of a whole image file become the texture's image
  // (16 bits per pixel). False with the decoder's code (see ImageDecoders.h), or when the device
  // refuses the size (TGA and PCX are first made square powers of two; BMP fails with
  // kErrTexRefused (0x10040006)); the texture then keeps what it had.
  bool ReadTgaData(std::span<const std::uint8_t> file);
  bool ReadPcxData(std::span<const std::uint8_t> file);
  bool ReadBmpData(std::span<const std::uint8_t> file);

  // The pixel at (x, y) expanded to 8-bit channels; false without an image or outside it.
  bool GetPixel(std::uint32_t x, std::uint32_t y, std::uint8_t* alpha, std::uint8_t* red, std::uint8_t* green,
                std::uint8_t* blue) const;
  // Re-encodes the whole image in the target format (1-6; the same format rewrites it). 0, or
  // kErrTexNothingToConvert (0x10040007) without an image, kErrTexBadArgument (0x10040002) for another target,
  // kErrTexNoMemory (0x10040001) without memory; a failure keeps the image.
  std::uint32_t ConvertFormat(std::uint8_t target);
  // Point-samples the image to the new size (each source pixel the nearest lower one); the result
  // is PrepareForDevice's. False with kErrTexNoMemory (0x10040001) (the image kept) without memory, kErrTexBadArgument
  // (0x10040002) for a zero size.
  bool Resample(std::uint32_t newWidth, std::uint32_t newHeight);
  // Resamples to the smallest square power of two not below the larger side when the device
  // accepts that size; false when it does not.
  bool MakeSquarePowerOfTwo();

  const std::string& GetFilePath() const { return m_filePath; }
  void SetFilePath(std::string path) { m_filePath = std::move(path); }
  std::uint32_t GetWidth() const { return m_width; }
  std::uint32_t GetHeight() const { return m_height; }
  std::uint32_t GetBitsPerPixel() const { return m_bitsPerPixel; }
  std::uint64_t GetByteSize() const { return m_pixels.size(); }
  bool IsLoaded() const { return m_loaded; }
  bool IsUploaded() const { return m_uploaded; }
  void SetUploaded(bool uploaded) { m_uploaded = uploaded; }
  // Formats 5 and 6 carry alpha.
  bool HasAlpha() const;

  // The texture id registry (keys: object ids, or automatic keys for textures without one).
  static bool Register(CTexRAM* texture);
  static bool Unregister(CTexRAM* texture);
  static void ClearRegistry();
  // The index-th texture in key order, null past the end.
  static CTexRAM* GetAt(int index);
  static int GetCount();
  // The error of the last texture operation (0 = none).
  static std::uint32_t LastError();
  static void SetLastError(std::uint32_t code);
  // Bytes of all loaded images.
  static std::uint64_t VideoMemoryTotal();

 private:
  // The reader's common start: the data path with `extension`, the object name from it, the whole
  // file; false when it cannot be read.
  bool ReadImageFile(const char* extension, std::vector<std::uint8_t>& bytes);
  // Makes a decoded image the texture's; `resampleWhenRefused` as TGA and PCX do.
  bool AdoptImage(std::uint32_t decodeResult, texture_detail::DecodedImage& image, bool resampleWhenRefused);
  // Replaces the pixels and the size fields, keeping the total right for a loaded image.
  void ReplaceImage(std::vector<std::uint8_t>&& pixels, std::uint32_t width, std::uint32_t height, std::uint8_t format);
  // Marks the current image loaded and counted.
  void MarkLoaded();
  // Drops the image (out of the total when counted).
  void FreeImage();

  std::string m_filePath;
  std::uint32_t m_width = 0;
  std::uint32_t m_height = 0;
  std::uint32_t m_bitsPerPixel = 0;
  std::uint8_t m_format = 0;
  std::vector<std::uint8_t> m_pixels;
  bool m_loaded = false;
  bool m_uploaded = false;
};
