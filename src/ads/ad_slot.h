#pragma once

#include "engine/core/component_t.h"
#include "engine/timing/sequence.h"
#include "engine/ui/rect2d.h"

namespace ink {

class RectTransform;

/// The six numbers a positioned ad is opened with: the slot's size and top-left corner over
/// the window, all in the slot's local units, the corner measured from the window's top left.
struct SlotRect {
  float width = 0, height = 0, x = 0, y = 0, winWidth = 0, winHeight = 0;
};

/// Maps a slot (with the rectangles of its children) onto the root canvas it sits in.
SlotRect mapSlotRect(const RectTransform& slot);

/// A rectangle of the UI in which the publisher SDK draws a native ad: opened when the slot is
/// switched on, closed when it is switched off.
class AdSlot : public Component {
 public:
  bool autoOpen = false;
  float delayOpen = 0;  // seconds of game time
  bool isOpened = false;
  Rect2D rect;

  void ShowAd();
  /// Closes the placement only when this slot opened it.
  void CloseAd();

 protected:
  template <class T>
  static void describeSlot(Fields<T>& f) {
    f("autoOpen", &AdSlot::autoOpen)("delayOpen", &AdSlot::delayOpen);
  }
  virtual const char* placement() const = 0;

  void awake() override;
  void onEnable() override;
  void start() override;
  void onDisable() override;

 private:
  Sequence coDelayOpen();
};

/// The message-ad slot ("load_msg").
class MyLoadMsgAd : public ComponentT<MyLoadMsgAd, AdSlot> {
 public:
  static constexpr const char* kTypeName = "MyLoadMsgAd";
  static void describe(Fields<MyLoadMsgAd>& f);

 protected:
  const char* placement() const override;
};

/// The native-ad slot ("yuans").
class MyYuanShengAD : public ComponentT<MyYuanShengAD, AdSlot> {
 public:
  static constexpr const char* kTypeName = "MyYuanShengAD";
  static void describe(Fields<MyYuanShengAD>& f);

 protected:
  const char* placement() const override;
};

}  // namespace ink
