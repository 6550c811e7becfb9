#pragma once

#include <any>
#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "app/view/controller.h"
#include "app/view/manager.h"
#include "app/view/scenes.h"

// Typed navigation over the text names of Manager: Open<Scenes::Popup>(popupData) compiles
// only with the payload the screen takes, and a screen built on Screen<S> reads it back
// typed. The text calls stay underneath (deep links and the loading scene name screens by
// text); a payload of the wrong type that arrives through them is logged by the screen.
namespace Zel::View {

namespace detail {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Arguments that may stand for a payload of type P: P itself, a shared pointer to it (or to
// a type built on it), or, for class payloads, anything that converts to P (text for a
// std::string). Other types never do: a bool payload takes no pointer.
template <class P, class Arg, class D = std::remove_cvref_t<Arg>>
concept FitsPayload = !std::is_void_v<P> && (std::same_as<D, P> || std::is_convertible_v<Arg, std::shared_ptr<P>> ||
                                             (std::is_class_v<P> && !IsSharedPtr<D>::value && std::is_convertible_v<Arg, P>));

// A payload as the record carries it: the value itself, or the shared pointer.
template <class P, class Arg>
std::any StorePayload(Arg&& value) {
  if constexpr (std::is_convertible_v<Arg, std::shared_ptr<P>>)
    return std::any(std::shared_ptr<P>(std::forward<Arg>(value)));
  else
    return std::any(P(std::forward<Arg>(value)));
}

// The name of a type as the compiler spells it, for the log ("PopupData").
template <class T>
constexpr std::string_view TypeName() {
  std::string_view name = __PRETTY_FUNCTION__;
  const size_t start = name.find("T = ") + 4;
  const size_t end = name.find_first_of(";]", start);
  name = name.substr(start, end - start);
  // A type of a file's own (a test's) reads without its unnamed namespace.
  constexpr std::string_view unnamed = "{anonymous}::";
  if (const size_t at = name.rfind(unnamed); at != std::string_view::npos) name = name.substr(at + unnamed.size());
  return name;
}
template <>
constexpr std::string_view TypeName<std::string>() {
  return "std::string";
}

void LogMissingPayload(std::string_view screen, std::string_view type);
void LogWrongPayload(std::string_view screen, std::string_view type);
void LogUnwantedPayload(std::string_view screen);
// The registered name of a scene: a themed one's variant for the current theme, or its
// default variant when that theme has none.
std::string ResolveSceneName(std::string_view name, bool themed);

}  // namespace detail

// The name Manager knows the screen by now.
template <class S>
std::string SceneNameOf() {
  return detail::ResolveSceneName(S::name, S::themed);
}

// What a screen is opened with: its payload, or nothing where the screen allows that. Made
// implicitly from the payload, so Open<S>(value) reads as it should and any other type does
// not compile.
template <class S>
class PayloadFor {
 public:
  PayloadFor()
    requires(std::is_void_v<typename S::Payload> || S::need == PayloadNeed::Optional)
  = default;
  template <class Arg>
    requires(!std::same_as<std::remove_cvref_t<Arg>, PayloadFor> && detail::FitsPayload<typename S::Payload, Arg>)
  PayloadFor(Arg&& value) : m_value(detail::StorePayload<typename S::Payload>(std::forward<Arg>(value))) {}
  template <class Arg>
    requires(!std::same_as<std::remove_cvref_t<Arg>, PayloadFor> && !detail::FitsPayload<typename S::Payload, Arg>)
  PayloadFor(Arg&&) = delete;  // this screen takes another payload, or none

  // The payload as the text calls of Manager carry it.
  std::any Take() && { return std::move(m_value); }

 private:
  std::any m_value;
};

// Replaces the main screen (Manager::Load).
template <class S>
bool Load(PayloadFor<S> payload = {}) {
  static_assert(S::kind == SceneKind::Main, "Load opens main screens; a popup opens with Add");
  return Manager::Load(SceneNameOf<S>(), std::move(payload).Take());
}

// Opens a popup on top (Manager::Add).
template <class S>
void Add(PayloadFor<S> payload = {}, Manager::Callback onShown = {}, Manager::Callback onHidden = {}) {
  static_assert(S::kind == SceneKind::Popup, "Add opens popups; a main screen opens with Load");
  Manager::Add(SceneNameOf<S>(), std::move(payload).Take(), std::move(onShown), std::move(onHidden));
}

// Load for a main screen, Add for a popup.
template <class S>
void Open(PayloadFor<S> payload = {}) {
  static_assert(S::kind != SceneKind::Loading, "the loading scene opens through Manager::SetLoadingSceneName");
  if constexpr (S::kind == SceneKind::Main)
    Load<S>(std::move(payload));
  else
    Add<S>(std::move(payload));
}

// The controller base of a screen of scene S. It checks the payload before the screen sees
// it (a required payload that is missing, or one of another type, is logged with the
// screen's name and the type) and then runs OnOpen, where the screen reads payload(). A
// popup family builds on its base controller: Screen<Scenes::ItemReceived, PopupController>.
template <class S, class Base = Controller>
class Screen : public Base {
 public:
  using Scene = S;
  using Payload = typename S::Payload;

  std::string SceneName() const override { return m_sceneName.empty() ? SceneNameOf<S>() : m_sceneName; }
  // The registration of the variant this object was built for (themed screens).
  void SetSceneName(std::string name) { m_sceneName = std::move(name); }

  // The payload the screen was opened with; null when it had none (or one of another type).
  const Payload* payload() const
    requires(!std::is_void_v<Payload>)
  {
    const auto& record = this->Data();
    return record ? DataAs<Payload>(record->data) : nullptr;
  }

  void OnActive(const std::any& data) override {
    if constexpr (std::is_void_v<Payload>) {
      if (data.has_value()) detail::LogUnwantedPayload(SceneName());
    } else if (!data.has_value()) {
      if (S::need == PayloadNeed::Required) detail::LogMissingPayload(SceneName(), detail::TypeName<Payload>());
    } else if (DataAs<Payload>(data) == nullptr) {
      detail::LogWrongPayload(SceneName(), detail::TypeName<Payload>());
    }
    this->OnOpen();
  }

 private:
  std::string m_sceneName;
};

}  // namespace Zel::View
