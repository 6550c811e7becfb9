#include "tools/package_baker.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>

#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "tools/art_library.h"
#include "tools/atlas_packer.h"
#include "tools/catalogue.h"
#include "tools/catalogue_database.h"
#include "tools/collection_set_art.h"
#include "tools/localization_baker.h"
#include "tools/picture_check.h"
#include "tools/placeholder_art.h"
#include "tools/rig_baker.h"
#include "tools/service_settings_baker.h"
#include "tools/sound_baker.h"
#include "tools/theme_baker.h"
#include "tools/svg_renderer.h"
#include "tools/thumbnail_framer.h"
#include "tools/work_queue.h"

namespace baker {
namespace {

// Sizes of placeholder pictures only; a hand-made drawing is rendered at the size it asks for.
constexpr PixelSize kIconSize{96, 96};
constexpr PixelSize kSetPictureSize{512, 288};
constexpr PixelSize kEmptyMarkSize{160, 160};
constexpr int kFaceDeco = 5;

// Package folders this bake owns and rebuilds from scratch.
const char* const kOwnedFolders[] = {"CosmeticsRes", "CosmeticsThumbnailRes", "CategoriesIcons", "CollectionThumbnailRes"};

// The face-decoration sub-categories share the thumbnail atlas of face_deco.
int AtlasCategory(int category) { return category == kFaceDeco || (category >= 61 && category <= 66) ? kFaceDeco : category; }

// A category the enumeration does not know goes by its number, so 999 becomes "999" and still
// serves as a style key and in messages.
std::string CategoryName(int category) {
  auto name = CosmeticCategoriesEnum().NameOf(category);
  return name ? std::string(*name) : std::to_string(category);
}

// Writes package files; pictures are encoded on worker threads, which is where a bake
// spends most of its time.
class PackageWriter {
 public:
  // Keeps a reference to the result, which must outlive the writer and its running jobs.
  PackageWriter(std::filesystem::path folder, BakeResult& result) : m_folder(std::move(folder)), m_result(result) {}

  // Called from the baking thread and from the encoder threads at the same time. The file itself
  // is written without the lock, so two calls must not share a package path; only the result is
  // guarded.
  bool Write(const std::string& packagePath, const std::vector<uint8_t>& bytes) {
    std::filesystem::path file = m_folder / packagePath;
    std::error_code error;
    // The error is not looked at here, because a folder that could not be made shows up as a
    // stream that fails to open.
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the test below also notices a write that fails only
    // at the very end, as on a full disk.
    out.close();
    std::lock_guard lock(m_mutex);
    if (!out) {
      engine::Debug::LogError("Cannot write " + file.string());
      m_result.ok = false;
      return false;
    }
    m_result.files.push_back(packagePath);
    return true;
  }

  // The stream is binary, so line ends reach the file exactly as they are in the text.
  bool Write(const std::string& packagePath, const std::string& text) {
    return Write(packagePath, std::vector<uint8_t>(text.begin(), text.end()));
  }

  // Takes the path without its extension and returns before the file exists. The picture is moved
  // into the job, which leaves nothing shared with the caller.
  void WritePng(const std::string& packagePath, Picture picture) {
    m_encoders.Post([this, path = packagePath + ".png", picture = std::move(picture)] { Write(path, EncodePng(picture)); });
  }

  // Until this returns, encoder jobs may still append to the result's file list or clear its ok
  // flag.
  void Finish() { m_encoders.Wait(); }

  // Has to run before the first write into the folder, or it would delete fresh output. A folder
  // that does not exist yet is no error.
  void Forget(const std::string& packagePath) {
    std::error_code error;
    std::filesystem::remove_all(m_folder / packagePath, error);
  }

 private:
  std::filesystem::path m_folder;
  BakeResult& m_result;
  std::mutex m_mutex;
  // Declared last so that it is destroyed first, while the folder, the result and the mutex its
  // jobs use are still alive.
  WorkQueue m_encoders;
};

class PictureBaker {
 public:
  PictureBaker(const Catalogue& catalogue, const ArtLibrary& art, PackageWriter& writer, bool drafts)
      : m_catalogue(catalogue), m_art(art), m_writer(writer), m_drafts(drafts) {}

  // Answers the pictures left out of the package (package paths without extension): each
  // would have been a placeholder card or would have drawn words, and an error says which
  // and why.
  std::vector<std::string> Run() {
    CheckCardTemplates();
    BakeItems();
    BakeAtlases();
    BakeIcons();
    BakeCollectionSets();
    BakeMark(kEmptyMark);
    BakeMark("CosmeticsRes/no_item");
    BakeFreePictures();
    CopyDataFiles();
    for (const auto& unused : m_art.UnusedOverrides()) {
      engine::Debug::LogWarning((m_art.folder() / unused).string() + ": no picture of the package uses this file");
    }
    return m_refused;
  }

 private:
  // The mark of empty cells; empty-slot items without a drawing of their own show it too.
  static constexpr const char* kEmptyMark = "CosmeticsRes/ic_empty";

  enum class Art { None, Good, DrawsWords };

  // Whether a package path has a hand-made drawing the package may use. One that draws
  // words is reported once, naming its file, and every picture made from it is left out.
  Art Check(const std::string& drawingPath) {
    const std::string* svg = m_art.Override(drawingPath);
    if (!svg) return Art::None;
    if (!DrawsWords(*svg)) return Art::Good;
    if (m_wordy.insert(drawingPath).second) {
      engine::Debug::LogError(m_art.SourceFile(drawingPath).string() +
                              ": draws words (a <text> element); pictures carry no words, the screens put "
                              "localized labels over them");
    }
    return Art::DrawsWords;
  }

  void Refuse(const std::string& packagePath, const std::string& message) {
    if (!message.empty()) engine::Debug::LogError(message);
    m_refused.push_back(packagePath);
  }

  // A drawing that cannot be rendered costs a warning that begins with `what`; the caller then
  // leaves that picture out and the bake goes on.
  std::optional<Picture> Render(const std::string& svg, PixelSize size, const std::string& what) {
    std::string error;
    auto picture = RenderSvg(svg, size.width, size.height, error);
    if (!picture) engine::Debug::LogWarning(what + ": " + error);
    return picture;
  }

  // A picture drawn from a template of the art library; one that draws words is refused.
  std::optional<Picture> RenderDesigned(const std::string& svg, PixelSize size, const std::string& packagePath,
                                        const std::string& templateName) {
    if (DrawsWords(svg)) {
      Refuse(packagePath, (m_art.folder() / "templates" / (templateName + ".svg")).string() + ": " + packagePath +
                              " would draw words (a <text> element); pictures carry no words");
      return std::nullopt;
    }
    return Render(svg, size, packagePath);
  }

  // A hand-made SVG drawn at its own size, or fitted into `box` when one is given.
  std::optional<Picture> RenderOverride(const std::string& packagePath, std::optional<PixelSize> box) {
    const std::string* svg = m_art.Override(packagePath);
    if (!svg) return std::nullopt;
    std::string what = m_art.SourceFile(packagePath).string();
    std::string error;
    auto measured = MeasureSvg(*svg, error);
    if (!measured) {
      engine::Debug::LogWarning(what + ": " + error);
      return std::nullopt;
    }
    double scale = box ? std::min(box->width / measured->width, box->height / measured->height) : 1.0;
    PixelSize size{std::clamp(static_cast<int>(std::ceil(measured->width * scale - 1e-6)), 1, 4096),
                   std::clamp(static_cast<int>(std::ceil(measured->height * scale - 1e-6)), 1, 4096)};
    return Render(*svg, size, what);
  }

  // The placeholder card of an item without art: drawn in drafts, refused otherwise.
  std::optional<Picture> Placeholder(const ItemCard& card, bool thumbnail, PixelSize size,
                                     const std::string& packagePath, const std::string& where) {
    if (!m_drafts) {
      Refuse(packagePath, where + " (" + card.filename + ") has no art: its " + (thumbnail ? "thumbnail" : "picture") +
                              " would be a placeholder card; draw " + m_art.SourceFile(packagePath).string());
      return std::nullopt;
    }
    auto svg = ItemCardSvg(m_art, card, thumbnail, size);
    return svg ? Render(*svg, size, where) : std::nullopt;
  }

  // The thumbnail cards every hand-made thumbnail sits on must not draw words either.
  void CheckCardTemplates() {
    auto fields = CardFields({200, 200}, ArtColour{1, 1, 1}, ArtColour{0, 0, 0});
    for (const char* name : {"thumbnail_card", "thumbnail_frame"}) {
      auto svg = m_art.Expand(name, fields);
      if (svg && DrawsWords(*svg)) {
        Refuse(std::string("templates/") + name,
               (m_art.folder() / "templates" / (std::string(name) + ".svg")).string() +
                   ": draws words (a <text> element) on every thumbnail; pictures carry no words");
      }
    }
  }

  void WritePng(const std::string& packagePath, Picture picture) { m_writer.WritePng(packagePath, std::move(picture)); }

  void BakeItems() {
    const CatalogueTable& items = m_catalogue.items;
    std::map<int64_t, int> variants;
    for (const auto& row : items.rows) {
      int category = static_cast<int>(items.Integer(row, "category_id"));
      const Record* categoryRow = m_catalogue.categories.Find(category);
      const std::string& path = m_catalogue.categories.Text(*categoryRow, "path");
      ItemCard card;
      card.id = static_cast<int>(items.Integer(row, "id"));
      card.filename = items.Text(row, "filename");
      card.caption = items.Text(row, "display_name").empty() ? card.filename : items.Text(row, "display_name");
      card.category = CategoryName(category);
      card.variant = variants[category]++;
      bool tinted = items.Real(row, "color_hue") > 0 || items.Real(row, "color_sat") > 0 || items.Real(row, "color_val") > 0;
      card.neutral = tinted && items.Integer(row, "color_method") != *ColorMethodEnum().ValueOf("HSVChange");
      bool empty = IsEmptySlotName(card.filename);

      const ArtStyle& style = m_art.StyleFor(card.category);
      std::string picturePath = "CosmeticsRes/" + path + "/" + card.filename;
      std::string thumbnailPath = "CosmeticsThumbnailRes/" + path + "/" + card.filename;
      std::string where = items.source.string() + ":" + std::to_string(row.line) + ": item " + std::to_string(card.id);
      Art picture = Check(picturePath);
      Art ownThumbnail = Check(thumbnailPath);
      Art mark = empty ? Check(kEmptyMark) : Art::None;

      // What each is drawn from: its own drawing, else (for an empty slot) the mark, else the
      // picture's drawing for the thumbnail. An empty cell's thumbnail is the mark even when
      // the item has a picture (the plain room of the empty background), as in the inventory.
      Art pictureSource = picture != Art::None ? picture : mark;
      Art thumbnailSource = ownThumbnail != Art::None ? ownThumbnail : empty ? mark : picture;
      if (pictureSource == Art::DrawsWords) {
        Refuse(picturePath, "");
      } else {
        auto drawn = picture == Art::Good ? RenderOverride(picturePath, std::nullopt)
                     : mark == Art::Good  ? RenderOverride(kEmptyMark, std::nullopt)
                                          : std::nullopt;
        if (!drawn) drawn = Placeholder(card, false, style.picture, picturePath, where);
        if (drawn) WritePng(picturePath, std::move(*drawn));
      }

      std::optional<Picture> thumbnail;
      if (thumbnailSource == Art::DrawsWords) {
        Refuse(thumbnailPath, "");
      } else {
        if (!empty || ownThumbnail == Art::Good) thumbnail = HandMadeThumbnail(m_art, card, path, style.thumbnail);
        // The mark fills the cell as it is, as the inventory shows it in empty cells.
        if (!thumbnail && mark == Art::Good) thumbnail = Render(*m_art.Override(kEmptyMark), style.thumbnail, where);
        if (!thumbnail) thumbnail = Placeholder(card, true, style.thumbnail, thumbnailPath, where);
      }
      if (thumbnail) {
        m_thumbnails[card.id] = *thumbnail;
        m_atlases[AtlasCategory(category)].push_back({card.filename, std::move(*thumbnail)});
      }
    }
  }

  void BakeAtlases() {
    for (auto& [category, sprites] : m_atlases) {
      const Record* row = m_catalogue.categories.Find(category);
      // The key can be face_deco's id standing in for 61 to 66, so the items' own category rows do
      // not prove that this one exists.
      if (!row) {
        engine::Debug::LogWarning("No CosmeticCategoryData row for category " + CategoryName(category) + ": " +
                                  std::to_string(sprites.size()) + " thumbnails have no atlas");
        continue;
      }
      std::string atlasPath = "CosmeticsThumbnailRes/" + m_catalogue.categories.Text(*row, "path");
      // Only the last part of the path, because the index lies beside its picture: a category path
      // "head/hat" gives "hat.png".
      std::string pictureName = std::filesystem::path(atlasPath).filename().string() + ".png";
      std::string error;
      auto atlas = PackAtlas(std::move(sprites), pictureName, error);
      if (!atlas) {
        engine::Debug::LogWarning(atlasPath + ": " + error);
        continue;
      }
      // The picture is queued for an encoder thread, while the index is written at once on this
      // one.
      WritePng(atlasPath, std::move(atlas->picture));
      m_writer.Write(atlasPath + ".atlas.json", atlas->index);
    }
  }

  void BakeIcons() {
    const CatalogueTable& categories = m_catalogue.categories;
    for (const auto& row : categories.rows) {
      std::string packagePath = "CategoriesIcons/" + categories.Text(row, "path");
      Art own = Check(packagePath);
      if (own == Art::DrawsWords) {
        Refuse(packagePath, "");
        continue;
      }
      auto picture = own == Art::Good ? RenderOverride(packagePath, std::nullopt) : std::nullopt;
      if (!picture) {
        if (auto svg = CategoryIconSvg(m_art, CategoryName(static_cast<int>(categories.Integer(row, "id"))), kIconSize)) {
          picture = RenderDesigned(*svg, kIconSize, packagePath, "category_icon");
        }
      }
      if (picture) WritePng(packagePath, std::move(*picture));
    }
  }

  void BakeCollectionSets() {
    const CatalogueTable& collections = m_catalogue.collections;
    const CatalogueTable& items = m_catalogue.items;
    for (const auto& row : collections.rows) {
      int64_t id = collections.Integer(row, "id");
      std::string packagePath = "CollectionThumbnailRes/set_" + std::to_string(id);
      Art own = Check(packagePath);
      if (own == Art::DrawsWords) {
        Refuse(packagePath, "");
        continue;
      }
      auto picture = own == Art::Good ? RenderOverride(packagePath, std::nullopt) : std::nullopt;
      if (!picture) {
        std::vector<SetMember> members;
        std::vector<const Picture*> thumbnails;
        for (int itemId : collections.Ids(row, "included_items")) {
          const Record* item = items.Find(itemId);
          std::string category = CategoryName(static_cast<int>(items.Integer(*item, "category_id")));
          auto thumbnail = m_thumbnails.find(itemId);
          thumbnails.push_back(thumbnail == m_thumbnails.end() ? nullptr : &thumbnail->second);
          members.push_back({category, ItemGlyphName(m_art, items.Text(*item, "filename"), category),
                             thumbnails.back() != nullptr});
        }
        if (auto svg = CollectionSetSvg(m_art, members, kSetPictureSize)) {
          picture = RenderDesigned(*svg, kSetPictureSize, packagePath, "collection_set");
        }
        if (picture) PlaceSetMembers(*picture, thumbnails);
      }
      if (picture) WritePng(packagePath, std::move(*picture));
    }
  }

  // The marks the inventory shows for empty cells: hand-made art, with a plain card in drafts.
  void BakeMark(const std::string& packagePath) {
    Art own = Check(packagePath);
    if (own == Art::DrawsWords) {
      Refuse(packagePath, "");
      return;
    }
    auto picture = own == Art::Good ? RenderOverride(packagePath, std::nullopt) : std::nullopt;
    if (!picture) {
      std::string source = m_art.SourceFile(packagePath).string();
      if (!m_drafts) {
        Refuse(packagePath, source + ": missing or unreadable; the inventory's empty cells have no mark");
        return;
      }
      engine::Debug::LogWarning(source + ": missing or unreadable; a plain empty card is used");
      ItemCard card;
      card.filename = "0";
      card.category = "none";
      if (auto svg = ItemCardSvg(m_art, card, true, kEmptyMarkSize)) picture = Render(*svg, kEmptyMarkSize, packagePath);
    }
    if (picture) WritePng(packagePath, std::move(*picture));
  }

  // Screens, overlays, rooms and the like: every SVG outside the catalogue's folders, drawn
  // at the size it asks for.
  void BakeFreePictures() {
    for (const std::string& packagePath : m_art.FreePictures()) {
      if (Check(packagePath) == Art::DrawsWords) {
        Refuse(packagePath, "");
        continue;
      }
      if (auto picture = RenderOverride(packagePath, std::nullopt)) WritePng(packagePath, std::move(*picture));
    }
  }

  // Files are copied byte for byte. A source that cannot be read is only a warning, while a failed
  // write makes the whole bake fail through the writer.
  void CopyDataFiles() {
    for (const auto& [packagePath, source] : m_art.DataFiles()) {
      auto bytes = engine::File::ReadAllBytes(source);
      if (!bytes) {
        engine::Debug::LogWarning(source.string() + ": cannot be read; left out");
        continue;
      }
      m_writer.Write(packagePath, *bytes);
    }
  }

  const Catalogue& m_catalogue;
  const ArtLibrary& m_art;
  PackageWriter& m_writer;
  bool m_drafts = false;
  std::map<int, std::vector<AtlasSprite>> m_atlases;
  std::map<int, Picture> m_thumbnails;  // by item id, for the set pictures
  std::set<std::string> m_wordy;        // drawings reported for drawing words
  std::vector<std::string> m_refused;
};

// The top package folders the free pictures and data files go to; a bake rebuilds them.
std::set<std::string> ArtTopFolders(const ArtLibrary& art) {
  std::set<std::string> folders;
  auto add = [&folders](const std::string& path) {
    size_t slash = path.find('/');
    // "screens/menu/back" gives "screens"; a path without a slash lies directly in the package and
    // names no folder.
    if (slash != std::string::npos) folders.insert(path.substr(0, slash));
  };
  for (const std::string& path : art.FreePictures()) add(path);
  for (const auto& [path, source] : art.DataFiles()) add(path);
  return folders;
}

// Every skin item shows the doll's one body (the game tints it with the item's colour), so a
// skin item without drawings of its own is drawn from the rig's body, and its thumbnail is
// the doll's bust (the template "skin_thumbnail"), large in its cell.
void DrawSkinItemsAsTheDoll(const Catalogue& catalogue, const std::filesystem::path& content, ArtLibrary& art) {
  const CatalogueTable& items = catalogue.items;
  const int skin = *CosmeticCategoriesEnum().ValueOf("skin");
  const Record* skinRow = catalogue.categories.Find(skin);
  if (skinRow == nullptr) return;
  const std::string& path = catalogue.categories.Text(*skinRow, "path");

  std::filesystem::path bodyFile = content / "rig" / "doll" / "body.svg";
  std::optional<std::string> body;
  if (std::filesystem::exists(bodyFile)) {
    body = engine::File::ReadAllText(bodyFile);
    if (!body) engine::Debug::LogWarning(bodyFile.string() + ": cannot be read; skin items have no picture");
  }
  std::optional<std::string> bust = art.Expand("skin_thumbnail", {});
  std::filesystem::path bustFile = art.folder() / "templates" / "skin_thumbnail.svg";

  for (const auto& row : items.rows) {
    if (items.Integer(row, "category_id") != skin) continue;
    const std::string& filename = items.Text(row, "filename");
    if (filename.empty() || filename[0] == '0') continue;
    if (body) art.AddDefaultDrawing("CosmeticsRes/" + path + "/" + filename, *body, bodyFile);
    if (bust) art.AddDefaultDrawing("CosmeticsThumbnailRes/" + path + "/" + filename, *bust, bustFile);
  }
}

}  // namespace

BakeResult BakePackage(const BakeOptions& options) {
  BakeResult result;
  auto counter = engine::Debug::Subscribe([&result](const std::string&, const std::string&, engine::LogType type) {
    if (type == engine::LogType::Warning) ++result.warnings;
  });

  auto catalogue = LoadCatalogue(options.contentFolder / "catalogue");
  if (!catalogue) return result;
  std::optional<ArtLibrary> art;
  if (options.pictures) {
    art = ArtLibrary::Load(options.contentFolder / "art");
    if (!art) return result;
    DrawSkinItemsAsTheDoll(*catalogue, options.contentFolder, *art);
  }

  result.ok = true;
  PackageWriter writer(options.packageFolder, result);
  if (!WriteCatalogueDatabase(*catalogue, options.packageFolder / "database.db")) {
    result.ok = false;
    return result;
  }
  result.files.push_back("database.db");
  if (!BakeLocalization(options.contentFolder, options.packageFolder, result.files)) result.ok = false;
  if (!BakeServiceSettings(options.contentFolder, options.packageFolder, result.files)) result.ok = false;

  if (options.pictures) {
    for (const char* folder : kOwnedFolders) writer.Forget(folder);
    for (const std::string& folder : ArtTopFolders(*art)) writer.Forget(folder);
    result.refused = PictureBaker(*catalogue, *art, writer, options.drafts).Run();
    if (!result.refused.empty()) result.ok = false;
    writer.Finish();
    if (!BakeDollRig(*catalogue, options.contentFolder, options.packageFolder, result.files)) result.ok = false;
    if (!BakeThemes(options.contentFolder, options.packageFolder, result.files)) result.ok = false;
    if (!BakeSounds(options.contentFolder, options.packageFolder, result.files)) result.ok = false;
  }
  std::sort(result.files.begin(), result.files.end());
  return result;
}

}  // namespace baker
