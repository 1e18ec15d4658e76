/*
 * Opens a connection, selects raw input on the root window and turns what arrives into chord
 * inputs. Read drives it all: TakeEvent sorts each event, and Decode passes keys and clicks to
 * decoder_. While a mapping request is pending (mapping_asked_), inputs go to waiting_ instead,
 * and TakeMapping decodes them in order once the answer is in. Start must have succeeded before
 * Read, since it sets the opcode and keycode range used there.
 */
#include "platform/host/keys/x11_key_source.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xinput.h>

#include "platform/host/keys/xcb_reply.h"

namespace dialmap {
namespace {

// Raw events come whatever client grabs the keyboard from XInput 2.1 on,
// so a shortcut another client takes still spoils the chord; 2.0 servers
// are taken as they are.
constexpr uint16_t kAskedMajor = 2;
constexpr uint16_t kAskedMinor = 2;

// Key releases are needed to know which keys are still held; a click counts only as it goes down,
// so button releases are not selected.
constexpr uint32_t kRawEvents = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS |
                                XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
                                XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;

// The reply does not say which keycode it starts at, so `first` must be the one the request was
// made with.
void ApplyMapping(const xcb_get_keyboard_mapping_reply_t& reply, uint8_t first,
                  X11KeyDecoder& decoder) {
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(&reply);
  const int count = xcb_get_keyboard_mapping_keysyms_length(&reply);
  decoder.SetMapping(first, reply.keysyms_per_keycode,
                     std::span<const uint32_t>(keysyms, static_cast<size_t>(count)));
}

xcb_window_t RootOf(xcb_connection_t* connection, int screen) {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // Stopping while one screen is left keeps `it.data` valid: a number past the end gives the last
  // screen.
  for (int i = 0; i < screen && it.rem > 1; ++i) xcb_screen_next(&it);
  return it.data->root;
}

}  // namespace

std::unique_ptr<X11KeySource> X11KeySource::Open(const std::string& display, X11Failure& failure) {
  // An empty name would make xcb read DISPLAY itself.
  if (display.empty()) {
    failure = X11Failure::kNoDisplay;
    return nullptr;
  }
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(display.c_str(), &screen);
  // xcb_connect returns an object even when it fails, and that object has to be disconnected too.
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    failure = X11Failure::kCannotConnect;
    return nullptr;
  }
  // From here the source owns the connection, so a failed Start closes it through the destructor.
  std::unique_ptr<X11KeySource> source(new X11KeySource(connection));
  failure = source->Start(screen);
  if (failure != X11Failure::kNone) source.reset();
  return source;
}

X11KeySource::X11KeySource(xcb_connection_t* connection)
    : connection_(connection), fd_(xcb_get_file_descriptor(connection)) {}

X11KeySource::~X11KeySource() { xcb_disconnect(connection_); }

X11Failure X11KeySource::Start(int screen) {
  // This reply belongs to xcb's own cache and must not be freed, hence no XcbReply around it.
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_input_id);
  if (extension == nullptr || extension->present == 0) return X11Failure::kNoXInput2;
  xinput_opcode_ = extension->major_opcode;
  const XcbReply<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
      connection_, xcb_input_xi_query_version(connection_, kAskedMajor, kAskedMinor), nullptr));
  if (!version || version->major_version < 2) return X11Failure::kNoXInput2;

  // The request reads the mask straight after the head in memory; the 1 is the mask's length in
  // 32-bit units.
  struct {
    xcb_input_event_mask_t head;
    uint32_t mask;
  } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, kRawEvents};
  root_ = RootOf(connection_, screen);
  const XcbReply<xcb_generic_error_t> refused(xcb_request_check(
      connection_, xcb_input_xi_select_events_checked(connection_, root_, 1, &select.head)));
  if (refused) return X11Failure::kNoXInput2;

  const xcb_setup_t* setup = xcb_get_setup(connection_);
  min_keycode_ = setup->min_keycode;
  max_keycode_ = setup->max_keycode;
  // Events were selected before this, so keys typed during the round trip wait in xcb's queue and
  // are decoded by this mapping in the first Read.
  const XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(
      xcb_get_keyboard_mapping_reply(connection_, {RequestMapping()}, nullptr));
  if (!mapping) return X11Failure::kCannotConnect;
  ApplyMapping(*mapping, min_keycode_, decoder_);
  return X11Failure::kNone;
}

bool X11KeySource::Read(std::vector<ChordInput>& out) {
  // Reading a reply can bring events with it, and the other way round:
  // done when neither brings anything, so nothing waits in xcb's queue
  // while the descriptor says there is nothing to read.
  for (bool progressed = true; progressed;) {
    progressed = false;
    while (const XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
      TakeEvent(event.get(), out);
      progressed = true;
    }
    if (mapping_asked_ && TakeMapping(out)) progressed = true;
  }
  return xcb_connection_has_error(connection_) == 0;
}

void X11KeySource::TakeEvent(const void* data, std::vector<ChordInput>& out) {
  const auto* event = static_cast<const xcb_generic_event_t*>(data);
  // The top bit only marks events sent by another client. Errors come through here as well, with
  // type 0, and drop out at the XCB_GE_GENERIC test.
  const uint8_t type = event->response_type & 0x7f;
  if (type == XCB_MAPPING_NOTIFY) {
    // Notices about the modifier or pointer mapping leave the keysyms as they are.
    if (static_cast<const xcb_mapping_notify_event_t*>(data)->request == XCB_MAPPING_KEYBOARD) {
      AskMapping();
    }
    return;
  }
  const auto* generic = static_cast<const xcb_ge_generic_event_t*>(data);
  if (type != XCB_GE_GENERIC || generic->extension != xinput_opcode_) return;
  const uint32_t detail = static_cast<const xcb_input_raw_key_press_event_t*>(data)->detail;
  RawInput input;
  switch (generic->event_type) {
    case XCB_INPUT_RAW_KEY_PRESS: input = {detail, true, false}; break;
    case XCB_INPUT_RAW_KEY_RELEASE: input = {detail, false, false}; break;
    case XCB_INPUT_RAW_BUTTON_PRESS: input = {0, true, true}; break;
    default: return;
  }
  // Clicks wait along with the keys, so that the chord sees both in the order they came.
  if (mapping_asked_) {
    waiting_.push_back(input);
  } else {
    Decode(input, out);
  }
}

void X11KeySource::Decode(const RawInput& input, std::vector<ChordInput>& out) {
  if (input.button) {
    decoder_.OnButton(out);
  } else {
    decoder_.OnKey(input.keycode, input.pressed, out);
  }
}

// Asks for the symbols of every key the server has; the request's sequence.
unsigned X11KeySource::RequestMapping() const {
  // Both ends count: 8 to 255 is 248 keycodes. The protocol's lowest keycode is 8, so the count
  // fits in a byte.
  return xcb_get_keyboard_mapping(connection_, min_keycode_,
                                  static_cast<uint8_t>(max_keycode_ - min_keycode_ + 1))
      .sequence;
}

// Asked without waiting: the reply is taken by a later Read. A newer
// change makes the pending answer stale.
void X11KeySource::AskMapping() {
  if (mapping_asked_) xcb_discard_reply(connection_, mapping_cookie_);
  mapping_cookie_ = RequestMapping();
  mapping_asked_ = true;
  // Without the flush the request could stay in xcb's output buffer, and a caller polling the
  // descriptor would wait for a reply nobody was asked for.
  xcb_flush(connection_);
}

bool X11KeySource::TakeMapping(std::vector<ChordInput>& out) {
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  // Zero means the answer is still on its way; waiting_ is left alone until a later call.
  if (xcb_poll_for_reply(connection_, mapping_cookie_, &reply, &error) == 0) return false;
  mapping_asked_ = false;
  const XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(
      static_cast<xcb_get_keyboard_mapping_reply_t*>(reply));
  const XcbReply<xcb_generic_error_t> refused(error);
  // The mapping has to be applied before waiting_ is decoded. If the request failed, the old
  // mapping stays and the waiting inputs are decoded by that, so none are lost.
  if (mapping) ApplyMapping(*mapping, min_keycode_, decoder_);
  for (const RawInput& input : waiting_) Decode(input, out);
  waiting_.clear();
  return true;
}

}  // namespace dialmap
