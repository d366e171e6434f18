// Race scene drawing: the real game, off-screen in a generated game folder, runs the quick race the
// menus start (the player's boat and seven computer-steered ones, the fly-by ended at once) drawing
// every frame; its frames are timed, one frame's triangles are captured through the GL layer and the
// same triangles (already in screen space, with the same textures and states) are drawn again by
// plain OpenGL 1.1 vertex arrays in the same context. At 640 x 480 and at 800 x 600, each in a
// process of its own: milliseconds per frame of both, their ratio (goal: at most 1.2), the
// triangles and the peak resident memory (goal: at most 200 MB). The drawing thread's own
// processor time per frame is printed beside each: on a shared machine it moves less than the
// wall time, and the rasteriser's threads, which both ways share, are not in it. Their processor
// time is printed apart: the same triangles should cost them the same both ways.
// Usage: bench_race_scene [GAME_FOLDER] (without one, a folder is generated in /tmp).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/CQRNApp.h"
#include "app/CQRNEngine.h"
#include "engine3d/render/CRenderOpenGL.h"
#include "platform/gl/GlCalls.h"
#include "bench/GeneratedGameFolder.h"

namespace {

// Frames before the capture: the fly-by is over and the scene is the player's start.
constexpr int kWarmFrames = 10;
constexpr int kTimedFrames = 200;
constexpr int kSpareFrames = 5;
// Colour channels may differ by this much between the two ways of sending the same vertices.
constexpr int kRounding = 2;
constexpr int kComputerBoats = 7;
// The shortest start delay the menus offer (ms).
constexpr int kStartDelay = 60000;

struct Size {
  int width;
  int height;
};
constexpr Size kSizes[] = {{640, 480}, {800, 600}};
// The size the engine of this process draws at.
Size g_size{};

// One vertex as the vertex arrays take it.
struct ArrayVertex {
  GLfloat x, y, z;
  GLubyte red, green, blue, alpha;
  GLfloat s, t;
};

// The GL layer of the device: forwards every call and, while capturing, keeps the frame as a list
// of steps: the state calls as they came and each Begin ... End run as a range of triangles.
class CapturingGl : public platform::gl::GlCalls {
 public:
  using Step = std::function<void(platform::gl::GlCalls&)>;

  void StartCapture() {
    m_capturing = true;
    m_steps.clear();
    m_triangles.clear();
  }
  void StopCapture() { m_capturing = false; }

  // Draws the captured frame by vertex arrays through the base calls.
  void Replay() {
    GlCalls& gl = *this;
    for (const Step& step : m_steps) step(gl);
  }
  std::size_t TriangleCount() const { return m_triangles.size() / 3; }

  void Enable(GLenum c) override {
    Forward([=](GlCalls& g) { g.GlCalls::Enable(c); });
  }
  void Disable(GLenum c) override {
    Forward([=](GlCalls& g) { g.GlCalls::Disable(c); });
  }
  void ShadeModel(GLenum m) override {
    Forward([=](GlCalls& g) { g.GlCalls::ShadeModel(m); });
  }
  void PolygonMode(GLenum f, GLenum m) override {
    Forward([=](GlCalls& g) { g.GlCalls::PolygonMode(f, m); });
  }
  void ClearDepth(GLclampd d) override {
    Forward([=](GlCalls& g) { g.GlCalls::ClearDepth(d); });
  }
  void ClearColor(GLclampf r, GLclampf gr, GLclampf b, GLclampf a) override {
    Forward([=](GlCalls& g) { g.GlCalls::ClearColor(r, gr, b, a); });
  }
  void Clear(GLbitfield m) override {
    Forward([=](GlCalls& g) { g.GlCalls::Clear(m); });
  }
  void DepthFunc(GLenum f) override {
    Forward([=](GlCalls& g) { g.GlCalls::DepthFunc(f); });
  }
  void BlendFunc(GLenum s, GLenum d) override {
    Forward([=](GlCalls& g) { g.GlCalls::BlendFunc(s, d); });
  }
  void MatrixMode(GLenum m) override {
    Forward([=](GlCalls& g) { g.GlCalls::MatrixMode(m); });
  }
  void LoadIdentity() override {
    Forward([](GlCalls& g) { g.GlCalls::LoadIdentity(); });
  }
  void Ortho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) override {
    Forward([=](GlCalls& g) { g.GlCalls::Ortho(l, r, b, t, n, f); });
  }
  void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) override {
    Forward([=](GlCalls& g) { g.GlCalls::Viewport(x, y, w, h); });
  }
  void Flush() override {
    Forward([](GlCalls& g) { g.GlCalls::Flush(); });
  }
  // A finish the device asks for within the frame is replayed with it (the off-screen present
  // finishes outside this layer).
  void Finish() override {
    Forward([](GlCalls& g) { g.GlCalls::Finish(); });
  }
  void BindTexture(GLenum target, GLuint name) override {
    Forward([=](GlCalls& g) { g.GlCalls::BindTexture(target, name); });
  }
  void TexEnvi(GLenum target, GLenum name, GLint value) override {
    Forward([=](GlCalls& g) { g.GlCalls::TexEnvi(target, name, value); });
  }

  void Begin(GLenum mode) override {
    GlCalls::Begin(mode);
    m_mode = mode;
    m_run.clear();
  }
  void End() override {
    GlCalls::End();
    if (m_capturing) AddRun();
  }
  void TexCoord2f(GLfloat s, GLfloat t) override {
    GlCalls::TexCoord2f(s, t);
    m_current.s = s;
    m_current.t = t;
  }
  void Color4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a) override {
    GlCalls::Color4ub(r, g, b, a);
    m_current.red = r;
    m_current.green = g;
    m_current.blue = b;
    m_current.alpha = a;
  }
  void Vertex2f(GLfloat x, GLfloat y) override {
    GlCalls::Vertex2f(x, y);
    AddVertex(x, y, 0.0f);
  }
  void Vertex3f(GLfloat x, GLfloat y, GLfloat z) override {
    GlCalls::Vertex3f(x, y, z);
    AddVertex(x, y, z);
  }

 private:
  // Calls the base now and keeps the call as a step while capturing (no wrapper otherwise, so the
  // engine's frames pay nothing for it).
  template <class Call>
  void Forward(Call call) {
    call(*this);
    if (m_capturing) m_steps.emplace_back(call);
  }
  void AddVertex(GLfloat x, GLfloat y, GLfloat z) {
    if (!m_capturing) return;
    ArrayVertex v = m_current;
    v.x = x;
    v.y = y;
    v.z = z;
    m_run.push_back(v);
  }
  // The run as separate triangles, appended to the last draw step when nothing came between.
  void AddRun();

  bool m_capturing = false;
  GLenum m_mode = 0;
  ArrayVertex m_current{};
  std::vector<ArrayVertex> m_run;
  std::vector<ArrayVertex> m_triangles;
  std::vector<Step> m_steps;
  // The draw step last added: first triangle vertex and count, or none.
  std::shared_ptr<std::pair<GLint, GLsizei>> m_lastDraw;
  std::size_t m_stepsAtLastDraw = 0;
};

void CapturingGl::AddRun() {
  const auto first = static_cast<GLint>(m_triangles.size());
  const std::size_t n = m_run.size();
  const auto add = [&](std::size_t a, std::size_t b, std::size_t c) {
    for (std::size_t i : {a, b, c}) m_triangles.push_back(m_run[i]);
  };
  for (std::size_t i = 2; i < n; ++i) {
    if (m_mode == GL_TRIANGLE_STRIP) (i % 2 == 0) ? add(i - 2, i - 1, i) : add(i - 1, i - 2, i);
    if (m_mode == GL_TRIANGLE_FAN) add(0, i - 1, i);
    if (m_mode == GL_QUADS && i % 4 == 3) {
      add(i - 3, i - 2, i - 1);
      add(i - 3, i - 1, i);
    }
  }
  const auto count = static_cast<GLsizei>(m_triangles.size()) - first;
  if (count == 0) return;
  if (m_lastDraw && m_stepsAtLastDraw == m_steps.size()) {
    m_lastDraw->second += count;
    return;
  }
  m_lastDraw = std::make_shared<std::pair<GLint, GLsizei>>(first, count);
  const std::vector<ArrayVertex>& all = m_triangles;
  m_steps.push_back([range = m_lastDraw, &all](platform::gl::GlCalls& g) {
    const ArrayVertex* base = all.data();
    g.GlCalls::EnableClientState(GL_VERTEX_ARRAY);
    g.GlCalls::EnableClientState(GL_COLOR_ARRAY);
    g.GlCalls::EnableClientState(GL_TEXTURE_COORD_ARRAY);
    g.GlCalls::VertexPointer(3, GL_FLOAT, sizeof(ArrayVertex), &base->x);
    g.GlCalls::ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(ArrayVertex), &base->red);
    g.GlCalls::TexCoordPointer(2, GL_FLOAT, sizeof(ArrayVertex), &base->s);
    g.GlCalls::DrawArrays(GL_TRIANGLES, range->first, range->second);
    g.GlCalls::DisableClientState(GL_COLOR_ARRAY);
    g.GlCalls::DisableClientState(GL_TEXTURE_COORD_ARRAY);
  });
  m_stepsAtLastDraw = m_steps.size();
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The processor time of the calling thread so far (ms).
double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The processor time so far of the process's threads other than the calling one (ms): the
// rasteriser's, and the sound's, which is small beside it. None where the system does not give it.
std::optional<double> OtherThreadsMilliseconds() {
  const std::filesystem::path tasks = "/proc/self/task";
  const std::string self = std::to_string(gettid());
  std::error_code error;
  double total = 0.0;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    if (task.path().filename() == self) continue;
    // Its first field is the time the thread has run, in nanoseconds.
    std::FILE* file = std::fopen((task.path() / "schedstat").c_str(), "r");
    if (file == nullptr) return std::nullopt;
    unsigned long long nanoseconds = 0;
    const bool read = std::fscanf(file, "%llu", &nanoseconds) == 1;
    std::fclose(file);
    if (!read) return std::nullopt;
    total += static_cast<double>(nanoseconds) / 1e6;
  }
  if (error) return std::nullopt;
  return total;
}

// The processor time of the other threads over a stretch of frames.
class OtherThreadsTime {
 public:
  void Start() { m_start = OtherThreadsMilliseconds(); }
  // Per frame, from Start, over `frames` frames.
  std::optional<double> PerFrame(int frames) const {
    const std::optional<double> now = OtherThreadsMilliseconds();
    if (!m_start || !now) return std::nullopt;
    return (*now - *m_start) / frames;
  }

 private:
  std::optional<double> m_start;
};

// The figures, kept apart from the engine, which the application ends before it returns.
struct Figures {
  double engineMs = 0.0;
  double arrayMs = 0.0;
  double engineThreadMs = 0.0;
  double arrayThreadMs = 0.0;
  std::optional<double> engineRasteriserMs;
  std::optional<double> arrayRasteriserMs;
  std::size_t triangles = 0;
  std::size_t differingPixels = 0;
  bool measured = false;
};
Figures g_figures;

// The GL layer outlives the engine and its device (whose textures call it when they go).
CapturingGl& BenchGl() {
  static CapturingGl* const gl = new CapturingGl();
  return *gl;
}

// The game engine drawing through the capturing GL layer at the bench's size. The frame after
// the warm-up is captured, the frames after it are timed, and the capture is then drawn as many
// times, timed too.
class BenchEngine : public CQRNEngine {
 public:
  void Render() override {
    ++m_frame;
    if (m_frame == kWarmFrames + 2) m_engineRasteriser.Start();
    const auto start = std::chrono::steady_clock::now();
    const double startThread = ThreadMilliseconds();
    if (m_frame == kWarmFrames + 1) m_gl.StartCapture();
    CQRNEngine::Render();
    m_gl.StopCapture();
    m_gl.Finish();
    if (m_frame == kWarmFrames + 1) m_captured = ReadFrame();
    if (m_frame > kWarmFrames + 1) {
      m_engineTime += std::chrono::steady_clock::now() - start;
      m_engineThreadMs += ThreadMilliseconds() - startThread;
    }
    if (m_frame == kWarmFrames + 1 + kTimedFrames) ReplayCapture(m_engineRasteriser.PerFrame(kTimedFrames));
  }

 protected:
  std::unique_ptr<CRenderVirtual> MakeRenderDevice(platform::Window* window) override {
    ScreenConfig config;
    config.width = g_size.width;
    config.height = g_size.height;
    return std::make_unique<CRenderOpenGL>(window, config, m_gl);
  }

 private:
  std::vector<GLubyte> ReadFrame() {
    std::vector<GLubyte> pixels(static_cast<std::size_t>(g_size.width) * g_size.height * 4);
    m_gl.ReadPixels(0, 0, g_size.width, g_size.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  // Pixels of the replayed frame whose colour differs from the captured frame's by more than a
  // rounding step in any channel.
  std::size_t ReplayDifference() {
    m_gl.Replay();
    m_gl.Finish();
    const std::vector<GLubyte> replayed = ReadFrame();
    std::size_t differing = 0;
    for (std::size_t i = 0; i < replayed.size(); i += 4) {
      bool same = true;
      for (std::size_t k = 0; k < 3; ++k) same = same && std::abs(replayed[i + k] - m_captured[i + k]) <= kRounding;
      differing += same ? 0 : 1;
    }
    return differing;
  }

  void ReplayCapture(std::optional<double> engineRasteriserMs) {
    const std::size_t differing = ReplayDifference();
    OtherThreadsTime arrayRasteriser;
    arrayRasteriser.Start();
    const auto start = std::chrono::steady_clock::now();
    const double startThread = ThreadMilliseconds();
    for (int i = 0; i < kTimedFrames; ++i) {
      m_gl.Replay();
      m_gl.Finish();
    }
    const double arrayMs = Milliseconds(std::chrono::steady_clock::now() - start) / kTimedFrames;
    const double arrayThreadMs = (ThreadMilliseconds() - startThread) / kTimedFrames;
    g_figures = {Milliseconds(m_engineTime) / kTimedFrames,
                 arrayMs,
                 m_engineThreadMs / kTimedFrames,
                 arrayThreadMs,
                 engineRasteriserMs,
                 arrayRasteriser.PerFrame(kTimedFrames),
                 m_gl.TriangleCount(),
                 differing,
                 true};
  }

  CapturingGl& m_gl = BenchGl();
  std::vector<GLubyte> m_captured;
  int m_frame = 0;
  std::chrono::steady_clock::duration m_engineTime{};
  OtherThreadsTime m_engineRasteriser;
  double m_engineThreadMs = 0.0;
};

class BenchApp : public CQRNApp {
 protected:
  CQRNEngine* MakeEngine() override { return new (std::nothrow) BenchEngine(); }
};

// The game at one size, its figures printed; the process's exit status.
int MeasureAt(Size size) {
  g_size = size;
  {
    BenchApp app;
    if (app.InitInstance()) {
      app.Run();
    } else {
      app.EndFailedStart();
    }
  }
  if (!g_figures.measured) {
    std::printf("the race scene was not drawn at %d x %d: no figures\n", size.width, size.height);
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("race scene, %d x %d, %d boats, %zu triangles a frame, %d frames each\n", size.width, size.height,
              kComputerBoats + 1, g_figures.triangles, kTimedFrames);
  std::printf("  the vertex arrays' picture differs from the engine's in %zu pixels\n", g_figures.differingPixels);
  std::printf("  engine:        %8.3f ms per frame (drawing thread %.3f ms)\n", g_figures.engineMs,
              g_figures.engineThreadMs);
  std::printf("  vertex arrays: %8.3f ms per frame (drawing thread %.3f ms)\n", g_figures.arrayMs,
              g_figures.arrayThreadMs);
  if (g_figures.engineRasteriserMs && g_figures.arrayRasteriserMs) {
    std::printf("  rasteriser threads: engine %.3f ms, vertex arrays %.3f ms of processor time per frame\n",
                *g_figures.engineRasteriserMs, *g_figures.arrayRasteriserMs);
  }
  std::printf("  ratio:         %8.3f (goal <= 1.2)\n", g_figures.engineMs / g_figures.arrayMs);
  std::printf("  peak resident: %8.1f MB (goal <= 200)\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bench_support::GeneratedGameFolder folder("race-scene-bench", argc > 1 ? argv[1] : nullptr);
  if (folder.Game().empty()) {
    std::puts("the game folder could not be generated");
    return 1;
  }
  setenv("QUARNEL_HEADLESS_RACE", (folder.Game() / "race-scene-bench.txt").c_str(), 1);
  setenv("QUARNEL_AI_BOATS", std::to_string(kComputerBoats).c_str(), 1);
  setenv("QUARNEL_DRAW_EVERY", "1", 1);
  setenv("QUARNEL_START_DELAY", std::to_string(kStartDelay).c_str(), 1);
  // A few frames to spare: the loading screen's frames do not reach Render.
  setenv("QUARNEL_FRAMES", std::to_string(kWarmFrames + 1 + kTimedFrames + kSpareFrames).c_str(), 1);
  int status = 0;
  for (const Size size : kSizes) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      const int result = MeasureAt(size);
      std::fflush(stdout);
      _exit(result);
    }
    int childStatus = 1;
    if (child < 0 || waitpid(child, &childStatus, 0) != child || !WIFEXITED(childStatus) ||
        WEXITSTATUS(childStatus) != 0) {
      status = 1;
    }
  }
  return status;
}
