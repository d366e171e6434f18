// CMyD3d: construction, the 3-D layer of a device with its driver table, the record and the copy
// in memory.
#include "display_config/tessaly/CMyD3d.h"

#include <algorithm>

namespace display_config {

using platform::display::DriverInfo;

CMyD3d::CMyD3d(platform::display::DisplaySystem& system)
    : CMyDDraw(system, platform::display::kNoWindow, true, kPreferredWidth, kPreferredHeight) {
  BuildLayer();
}

CMyD3d::~CMyD3d() = default;

// Each failed step returns early and keeps what was reached: a renderer whose drivers cannot be
// enumerated stays open with an empty driver table.
void CMyD3d::BuildLayer() {
  if (DisplayDevice() == nullptr) return;
  std::unique_ptr<platform::display::Renderer3D> renderer;
  if (!Check(DisplayDevice()->Open3D(&renderer))) return;
  m_renderer = std::move(renderer);
  std::vector<DriverInfo> drivers;
  if (!Check(m_renderer->EnumerateDrivers(&drivers))) return;
  FillDriverTable(drivers);
  if (m_drivers.empty()) return;
  // The last hardware driver wins, and driver 0 is taken when there is none: hardware flags 0, 1,
  // 1 choose index 2. The table holds at most 255 entries, so the index fits in a byte.
  uint8_t chosen = 0;
  for (size_t i = 0; i < m_drivers.size(); ++i)
    if (m_drivers[i].hardware != 0) chosen = static_cast<uint8_t>(i);
  SetDriver(chosen);
}

void CMyD3d::FillDriverTable(const std::vector<DriverInfo>& drivers) {
  // 255 stands for no driver, so the table holds at most 255.
  const size_t count = std::min<size_t>(drivers.size(), kNone);
  // Both tables get their final size before the loop, because each driver points into its texts
  // and into its own descriptions. Growing either table afterwards could move the elements and
  // leave those pointers dangling.
  m_driverTexts.resize(count);
  m_drivers.resize(count);
  for (size_t i = 0; i < count; ++i) {
    m_driverTexts[i] = {drivers[i].description, drivers[i].name};
    D3dDriver& driver = m_drivers[i];
    driver.guid = drivers[i].id;
    driver.description = m_driverTexts[i][0].c_str();
    driver.name = m_driverTexts[i][1].c_str();
    driver.hardwareDesc = drivers[i].hardware;
    driver.softwareDesc = drivers[i].software;
    // A driver counts as hardware when its hardware description has at least one colour model;
    // activeDesc then points to that description, otherwise to the software one.
    driver.hardware = driver.hardwareDesc.colorModels != 0 ? 1 : 0;
    driver.activeDesc = driver.hardware != 0 ? &driver.hardwareDesc : &driver.softwareDesc;
  }
}

void CMyD3d::ReleaseLayer() {
  ReleaseSurfaces();
  m_renderer.reset();
  // Drivers go before the texts they point into, so no entry is left with a dangling description
  // or name.
  m_drivers.clear();
  m_driverTexts.clear();
  m_currentDriver = kNone;
  SetFullScreen();
}

// The index is checked first, so a bad one leaves the current layer untouched. The result tells
// only whether the display device opened, not whether its 3-D layer could be built.
bool CMyD3d::SetDevice(uint8_t index) {
  if (index >= DeviceCount()) return false;
  ReleaseLayer();
  const bool opened = CMyDDraw::SetDevice(index);
  BuildLayer();
  return opened;
}

// kNone (255) is refused like any index past the end, as the table has at most 255 entries.
bool CMyD3d::SetDriver(uint8_t index) {
  if (!m_renderer || index >= m_drivers.size()) return false;
  m_currentDriver = index;
  RecomputeSupported();
  return true;
}

// Of each option only the selection and the name, cut to kSavedNameLimit characters, are kept; the
// number is found again from the name on restoring.
void CMyD3d::SaveConfigToMem() {
  CMyDDraw::SaveConfigToMem();
  m_savedDriver = m_currentDriver;
  m_savedOptions.clear();
  for (uint32_t i = 0; i < m_optionCount; ++i)
    m_savedOptions.push_back({m_options[i].selected, std::string(m_options[i].name).substr(0, kSavedNameLimit)});
}

// Display and driver are both restored even if the first fails, and the result is true only when
// both succeed. Options are written back into their slots by position; a name not found in the
// table leaves that slot's number and name alone and changes only its selection.
bool CMyD3d::RestoreConfigFromMem() {
  const bool display = CMyDDraw::RestoreConfigFromMem();
  const bool driver = SetDriver(m_savedDriver);
  m_optionCount = static_cast<uint32_t>(m_savedOptions.size());
  for (uint32_t i = 0; i < m_optionCount; ++i) {
    RenderOption& option = m_options[i];
    option.selected = m_savedOptions[i].selected;
    const auto& names = framework::kRenderOptionNames;
    const auto named = std::find(names.begin(), names.end(), m_savedOptions[i].name);
    if (named == names.end()) continue;
    option.number = static_cast<uint32_t>(named - names.begin());
    option.name = named->data();
  }
  // SetDriver already recomputed this, but with the options from before the restore.
  RecomputeSupported();
  return display && driver;
}

void CMyD3d::WriteConfig(framework::TessalyRecord* record) const {
  CMyDDraw::WriteConfig(record);
  record->d3dDriver = m_currentDriver;
  record->options.clear();
  for (uint32_t i = 0; i < m_optionCount; ++i)
    record->options.push_back({m_options[i].number, m_options[i].selected != 0, m_options[i].required != 0});
}

bool CMyD3d::ReadConfig(const framework::TessalyRecordRead& read) {
  m_configLoaded = ReadRecord(read);
  return m_configLoaded;
}

bool CMyD3d::ReadRecord(const framework::TessalyRecordRead& read) {
  using framework::TessalyRecordPart;
  if (!CMyDDraw::ReadConfig(read) || read.reached < TessalyRecordPart::kDriver) return false;
  const int32_t driver = read.record.d3dDriver;
  // The range is tested on the full 32-bit value before narrowing, otherwise 256 would turn into
  // driver 0. The old options are cleared only once the driver has been accepted.
  if (driver < 0 || driver >= DriverCount() || !SetDriver(static_cast<uint8_t>(driver))) return false;
  m_options = {};
  m_optionCount = 0;
  for (const framework::RenderOptionLine& option : read.record.options)
    AddOption(option.number, option.required ? 1 : 0, option.selected ? 1 : 0);
  // A record that ends after the driver still applies the options it did contain, yet counts as
  // not loaded.
  return read.reached == TessalyRecordPart::kAll;
}

}  // namespace display_config
