#pragma once

namespace ink {

class Scene;

/// The sandbox's user interface: a panel with a "金币不足" label, a button named
/// "sandbox_button" that shows and hides the panel, and a slider whose value a label reads out.
void addSandboxUi(Scene& scene);

}  // namespace ink
