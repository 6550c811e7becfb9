#pragma once

#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class RawImage;
class RectTransform;
class Texture2D;
}  // namespace engine

namespace Quillet_2::Studio {

// A card that shows one album entry (or the live scene).
class IStudioState {
 public:
  virtual ~IStudioState() = default;
  virtual void Setup(int stateID) = 0;
  virtual int StudioStateID() const = 0;
};

// Shared by the cards: shows a picture in the thumbnail at the picture's aspect, keeping the
// thumbnail's width, and stretches the border with it when asked.
class StudioCardBase : public engine::Behaviour {
 public:
  // Design time.
  engine::Ref<engine::RawImage> thumbnail;
  bool isScaleRect = false;
  engine::Ref<engine::RectTransform> border;

 protected:
  void Show(std::shared_ptr<engine::Texture2D> picture);
};

// The card of a stored photo; a tap hands its id to onClickStudioStateThumbnail.
class StudioSaveDisplay : public StudioCardBase, public IStudioState {
 public:
  std::function<void(int stateID)> onClickStudioStateThumbnail;

  // Shows the photo of the album entry; an id the album does not hold logs an error and
  // changes nothing. A photo that cannot be read leaves the thumbnail as it was.
  void Setup(int stateID) override;
  int StudioStateID() const override { return m_stateID; }
  void OnClickThumbnail();

 private:
  int m_stateID = -1;
};

// The card of the live scene, the first of the slide show's album picker: what the camera
// sees now.
class StudioStateTempDisplay : public StudioCardBase, public IStudioState {
 public:
  engine::Ref<engine::Camera> cam;  // design time; the main camera when unset

  void Setup(int stateID) override;
  int StudioStateID() const override { return m_stateID; }

 private:
  int m_stateID = -1;
};

}  // namespace Quillet_2::Studio
