/*
 * Turns a script of one JSON object per line into input events and plays them into Input frame by
 * frame. Parsing stops at the first bad line and hands back an error naming it, with no events.
 * The player takes events from the front of its queue, which relies on the frame order the parser
 * enforces. It is fed once per frame with rising frame numbers, since a click spans two frames:
 * the press now, the release on a later feed.
 */
#include "app/input_script.h"

#include <nlohmann/json.hpp>

#include "app/quote.h"

namespace ink::app {
namespace {

// Where and why a line is not JSON: ", column 5: not valid JSON: <reason>" (no column for a
// number too large), with any echoed input in the reason cut short.
std::string describeJsonError(const nlohmann::json::exception& e) {
  // This view points into the exception's own text, so it must not outlive e.
  std::string_view what = e.what();
  // what() reads "[json.exception.parse_error.101] parse error at line 1, column 5: <reason>".
  if (const size_t end = what.find("] "); end != std::string_view::npos)
    what.remove_prefix(end + 2);
  std::string where = ": ";
  if (const auto* p = dynamic_cast<const nlohmann::json::parse_error*>(&e)) {
    where = ", column " + std::to_string(p->byte) + ": ";
    if (const size_t colon = what.find(": "); colon != std::string_view::npos)
      what.remove_prefix(colon + 2);
  }
  std::string reason(what);
  // The reason quotes what was read ("last read: '<token>'"), which may be the whole line.
  constexpr std::string_view kRead = "last read: '";
  if (const size_t from = reason.find(kRead); from != std::string::npos) {
    const size_t start = from + kRead.size();
    // Searched from the end because the quoted token may itself contain this text. Without an
    // "expected" part the token should end at the last character; if no quote stands there, the
    // reason stays uncut.
    size_t stop = reason.rfind("'; expected");
    if (stop == std::string::npos || stop < start) stop = reason.size() - 1;
    if (stop >= start && reason[stop] == '\'')
      reason.replace(start, stop - start,
                     clipped(std::string_view(reason).substr(start, stop - start)));
  }
  return where + "not valid JSON: " + reason;
}

// Names are case-sensitive. A key added here must also go into the message in readEvent that lists
// the accepted names.
std::optional<Key> keyByName(const std::string& n) {
  if (n == "escape") return Key::Escape;
  if (n == "left") return Key::Left;
  if (n == "right") return Key::Right;
  if (n == "up") return Key::Up;
  if (n == "down") return Key::Down;
  if (n == "space") return Key::Space;
  return std::nullopt;
}

// Reads one event; empty string when fine, else what is wrong.
std::string readEvent(const nlohmann::json& j, ScriptEvent& e) {
  if (!j.is_object()) return "expected a JSON object";
  // A value such as 3.0 or 1e3 is refused too, since the JSON library stores it as floating point.
  if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<int64_t>() < 0)
    return "\"frame\" must be a whole number of 0 or more";
  e.frame = j["frame"].get<int64_t>();
  // Grows with the fields each kind of event accepts; whatever is left over at the end is an
  // error, so an "x" on a click is reported as unknown.
  std::vector<std::string> allowed = {"frame"};
  auto needXY = [&](bool required) -> std::string {
    const bool hx = j.contains("x"), hy = j.contains("y");
    if (!hx && !hy && !required) return "";
    if (!hx || !hy) return "\"x\" and \"y\" go together";
    if (!j["x"].is_number() || !j["y"].is_number()) return "\"x\" and \"y\" must be numbers";
    e.position = Vec2(j["x"].get<float>(), j["y"].get<float>());
    e.hasPosition = true;
    allowed.insert(allowed.end(), {"x", "y"});
    return "";
  };
  std::string err;
  int kinds = 0;
  for (const char* k : {"pointer", "key", "click", "quit"})
    kinds += j.contains(k) ? 1 : 0;
  // Rejects both none and several: a line with "key" and "click" counts 2.
  if (kinds != 1) return "needs exactly one of \"pointer\", \"key\", \"click\" or \"quit\"";

  if (j.contains("pointer")) {
    allowed.push_back("pointer");
    const auto& p = j["pointer"];
    const std::string what = p.is_string() ? p.get<std::string>() : "";
    if (what == "down") {
      e.kind = ScriptEvent::Kind::PointerDown;
    } else if (what == "move") {
      e.kind = ScriptEvent::Kind::PointerMove;
    } else if (what == "up") {
      e.kind = ScriptEvent::Kind::PointerUp;
    } else {
      return "\"pointer\" must be \"down\", \"move\" or \"up\"";
    }
    // A release may leave out its position, but half a pair is still an error.
    if (!(err = needXY(e.kind != ScriptEvent::Kind::PointerUp)).empty()) return err;
  } else if (j.contains("key")) {
    allowed.insert(allowed.end(), {"key", "action"});
    e.kind = ScriptEvent::Kind::Key;
    const auto key = j["key"].is_string() ? keyByName(j["key"].get<std::string>()) : std::nullopt;
    if (!key) return "\"key\" must be one of escape, left, right, up, down, space";
    e.key = *key;
    const auto& a = j.contains("action") ? j["action"] : nlohmann::json();
    if (a == "down") {
      e.keyDown = true;
    } else if (a == "up") {
      e.keyDown = false;
    } else {
      return "\"action\" must be \"down\" or \"up\"";
    }
  } else if (j.contains("click")) {
    allowed.push_back("click");
    e.kind = ScriptEvent::Kind::Click;
    if (!j["click"].is_string() || j["click"].get<std::string>().empty())
      return "\"click\" must name a control";
    e.control = j["click"].get<std::string>();
  } else {
    allowed.push_back("quit");
    e.kind = ScriptEvent::Kind::Quit;
    if (j["quit"] != true) return "\"quit\" must be true";
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
      return "unknown field " + echo(it.key());
  return "";
}

}  // namespace

// Blank lines are skipped but counted, so errors give the line as an editor shows it. Empty text
// yields no events and no error.
ParsedScript parseInputScript(std::string_view text) {
  ParsedScript out;
  int line = 0;
  int64_t lastFrame = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (raw.find_first_not_of(" \t") == std::string_view::npos) {
      if (end == text.size()) break;
      continue;
    }
    auto failAt = [&](const std::string& whereAndWhy) {
      out.events.clear();
      out.error = "line " + std::to_string(line) + whereAndWhy;
      return out;
    };
    auto fail = [&](const std::string& why) { return failAt(": " + why); };
    nlohmann::json j;
    try {
      j = nlohmann::json::parse(raw);
    } catch (const nlohmann::json::exception& e) {
      return failAt(describeJsonError(e));
    }
    ScriptEvent e;
    e.line = line;
    if (std::string why = readEvent(j, e); !why.empty()) return fail(why);
    // Equal frames are fine and keep their order in the script.
    if (e.frame < lastFrame)
      return fail("frame " + std::to_string(e.frame) + " comes after frame " +
                  std::to_string(lastFrame));
    lastFrame = e.frame;
    out.events.push_back(std::move(e));
    if (end == text.size()) break;
  }
  return out;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events)
    : events_(std::make_move_iterator(events.begin()), std::make_move_iterator(events.end())) {}

bool ScriptPlayer::feed(int64_t frame, Input& input, std::string& error) {
  // Releases go before this frame's events: after a click on frame 10, a click on frame 11 sends
  // the first one's up before its own down.
  while (!pendingReleases_.empty() && pendingReleases_.front() <= frame) {
    input.pushPointerUp();
    pendingReleases_.pop_front();
  }
  // Comparing with <= also catches events whose frame was skipped. The event is popped after its
  // case has run, so e stays valid throughout, and a failed click remains at the front.
  for (; !events_.empty() && events_.front().frame <= frame; events_.pop_front()) {
    const ScriptEvent& e = events_.front();
    switch (e.kind) {
      case ScriptEvent::Kind::PointerDown:
        input.pushPointerDown(e.position);
        break;
      case ScriptEvent::Kind::PointerMove:
        input.pushPointerMove(e.position);
        break;
      case ScriptEvent::Kind::PointerUp:
        // The up event carries no position, so the pointer is moved there first.
        if (e.hasPosition) input.pushPointerMove(e.position);
        input.pushPointerUp();
        break;
      case ScriptEvent::Kind::Key:
        input.pushKey(e.key, e.keyDown);
        break;
      case ScriptEvent::Kind::Click: {
        // Looked up when played, not when parsed, so the control need only be on screen at this
        // frame.
        const auto centre = input.controlCentre(e.control);
        if (!centre) {
          error = "line " + std::to_string(e.line) + ": no visible, active control named " +
                  echo(e.control) + " at frame " + std::to_string(frame);
          return false;
        }
        input.pushPointerDown(*centre);
        pendingReleases_.push_back(frame + 1);
        break;
      }
      // Just raises the flag; later events due on this frame are still sent.
      case ScriptEvent::Kind::Quit:
        quit_ = true;
        break;
    }
  }
  return true;
}

}  // namespace ink::app
