#include "engine/render/egl_context.h"

// The page draws only into its canvas (SdlWindow): there is no offscreen context to make.
namespace ink {

struct HeadlessGl::State {};

void keepGlDriversLoaded() {}

HeadlessGl::HeadlessGl(std::unique_ptr<State> state) : state_(std::move(state)) {}
HeadlessGl::~HeadlessGl() = default;

std::unique_ptr<HeadlessGl> HeadlessGl::create(std::string& error) {
  error = "no offscreen OpenGL ES context in the page (it draws into its canvas)";
  return nullptr;
}

void HeadlessGl::present(GLuint, int, int) {}

std::string HeadlessGl::description() const {
  return "none";
}

}  // namespace ink
