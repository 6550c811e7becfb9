#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/skeletal/skeleton_data.h"

// A small rig for the skeletal tests, in rig units of one art pixel (100 to a world unit):
//
//   body  red     100×200, centred on bone "body" at (0, 100)      x -50..50,  y 0..200
//   head  green    80×80,  centred on bone "head" at (0, 250)      x -40..40,  y 210..290
//   arm   blue     20×80,  bottom centre on bone "arm" at (60, 180) x 50..70,   y 180..260
//   hat   (none in the setup pose; skin "top/a" puts a yellow 60×20 on it at y 300..320)
//
// Skins "top/a" and "top/b" both name the head picture; "top/b" also repaints the arm.
namespace test_rig {

inline const char* const kJson = R"({
  "rig": 1,
  "pixelsPerUnit": 100,
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 100},
    {"name": "head", "parent": "body", "y": 150},
    {"name": "arm", "parent": "body", "x": 60, "y": 80}
  ],
  "slots": [
    {"name": "body", "bone": "body", "attachment": "body"},
    {"name": "head", "bone": "head", "attachment": "head"},
    {"name": "arm", "bone": "arm", "color": "ffffffff", "attachment": "arm"},
    {"name": "hat", "bone": "head", "attachment": "hat", "color": "ffffff80"}
  ],
  "skins": {
    "default": {
      "body": {"body": {"picture": "pics/red", "width": 100, "height": 200}},
      "head": {"head": {"picture": "pics/green", "width": 80, "height": 80}},
      "arm": {"arm": {"picture": "pics/blue", "width": 20, "height": 80, "pivot": [0.5, 0]}}
    },
    "top/a": {
      "head": {"head": {"picture": "pics/white", "width": 80, "height": 80}},
      "hat": {"hat": {"picture": "pics/yellow", "y": 60, "width": 60, "height": 20}}
    },
    "top/b": {
      "head": {"head": {"picture": "pics/magenta", "width": 80, "height": 80}},
      "arm": {"arm": {"picture": "pics/white", "width": 20, "height": 80, "pivot": [0.5, 0]}}
    }
  },
  "animations": {
    "idle": {
      "duration": 1,
      "bones": {"arm": {"rotate": [{"time": 0, "value": 20}, {"time": 0.5, "value": 40}, {"time": 1, "value": 20}]}}
    },
    "wave": {
      "bones": {"arm": {"rotate": [{"time": 0, "value": 10}, {"time": 0.5, "value": 90}]}},
      "slots": {"body": {"color": [{"time": 0, "color": "ffffff"}, {"time": 0.5, "color": "80ff80"}]}}
    },
    "jump": {
      "bones": {"body": {
        "translate": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"}, {"time": 0.25, "x": 0, "y": 50, "curve": "stepped"},
                      {"time": 0.5, "x": 0, "y": 0}],
        "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.5, "x": 2, "y": 0.5}]
      }}
    },
    "blink": {
      "duration": 0.5,
      "slots": {"head": {"attachment": [{"time": 0, "name": "head"}, {"time": 0.25, "name": null}]}}
    }
  },
  "mix": {"default": 0.2, "pairs": [{"from": "idle", "to": "wave", "duration": 0.1}]}
})";

inline std::shared_ptr<engine::SkeletonData> Parse() {
  std::string error;
  return engine::SkeletonData::Parse(kJson, "test_rig", "Rigs", &error);
}

inline engine::Color32 Red() { return {255, 0, 0, 255}; }
inline engine::Color32 Green() { return {0, 255, 0, 255}; }
inline engine::Color32 Blue() { return {0, 0, 255, 255}; }
inline engine::Color32 White() { return {255, 255, 255, 255}; }
inline engine::Color32 Yellow() { return {255, 255, 0, 255}; }
inline engine::Color32 Magenta() { return {255, 0, 255, 255}; }

inline void WritePicture(const std::filesystem::path& file, engine::Color32 color) {
  std::filesystem::create_directories(file.parent_path());
  engine::Texture2D texture(8, 8);
  texture.Fill(color);
  engine::WritePNG(file.string(), texture);
}

// Writes the rig as the resource "Rigs/test_rig" with its pictures under "Rigs/pics".
inline void WriteToPackage(const std::filesystem::path& package) {
  const std::filesystem::path folder = package / "Rigs";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "test_rig.rig.json") << kJson;
  WritePicture(folder / "pics" / "red.png", Red());
  WritePicture(folder / "pics" / "green.png", Green());
  WritePicture(folder / "pics" / "blue.png", Blue());
  WritePicture(folder / "pics" / "white.png", White());
  WritePicture(folder / "pics" / "yellow.png", Yellow());
  WritePicture(folder / "pics" / "magenta.png", Magenta());
}

}  // namespace test_rig
