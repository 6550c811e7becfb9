#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/render_backend.h"

namespace engine {

// The draw commands of one frame, as a render backend was asked for them: targets, clears,
// clips and triangles with the identity and version of their pictures. Two lists compare
// equal when drawing either gives the same pixels from the same start. Pointers kept for
// the replay are never read by the comparison, so an old list may outlive its pictures.
class DrawList {
 public:
  void Reset();
  bool empty() const { return m_commands.empty(); }
  size_t size() const { return m_commands.size(); }

  void SetTarget(RenderTexture* target);
  void Clear(Color color);
  void SetClip(const IntRect* clip);
  void DrawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                     int indexCount, BlendMode blend);

  // Sends commands [first, size()) to a backend, which must be in the state the list began
  // from (or where the commands before `first` left it).
  void Replay(IRenderBackend& backend, size_t first = 0) const;
  // Sends only the state the list ends in: its last target and clip.
  void ReplayEndState(IRenderBackend& backend) const;

  // Whether a frame of these commands gives the same pixels whatever its targets held
  // before: each one is cleared before anything is drawn into it, over every pixel a draw
  // can reach.
  bool RedrawsWhatItDraws(int screenWidth, int screenHeight) const;
  // The targets the list draws or clears into (the screen as 0), each once.
  std::vector<uint64_t> Targets() const;
  // The target the list ends on (0 for the screen), or `otherwise` when it sets none.
  uint64_t LastTarget(uint64_t otherwise) const;
  // Whether a command from `first` on draws with this picture or into this target.
  bool Uses(uint64_t textureId, size_t first = 0) const;

  bool operator==(const DrawList& other) const;

 private:
  enum class Kind : uint8_t { Target, Clear, Clip, NoClip, Draw };
  struct Command {
    Kind kind = Kind::Draw;
    BlendMode blend = BlendMode::Alpha;
    bool indexed = false;
    uint8_t format = 0;
    uint8_t filter = 0;
    int width = 0, height = 0;  // of the picture or the target
    uint64_t id = 0;            // picture or target; 0 for the screen or plain colour
    uint64_t version = 0;
    Color color;                // clears
    IntRect clip;
    uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    // For the replay only: never compared.
    const Texture2D* texture = nullptr;
    RenderTexture* target = nullptr;
  };
  static bool Same(const Command& a, const Command& b);

  std::vector<Command> m_commands;
  std::vector<Vertex> m_vertices;
  std::vector<int> m_indices;
};

}  // namespace engine
