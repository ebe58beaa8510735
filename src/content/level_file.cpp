/*
 * Turns the JSON text of a level into a LevelLayout, or throws a LevelFileError at the first
 * problem. Field pairs a JSON value with its path, and the read functions use it to check keys,
 * types and ranges as they copy values into the layout. Optional keys fall back to a given value
 * or to the layout's own default. Roads must be read before cars, since a car names its road. The
 * name tables serve both directions, from file text to enum and back through toString.
 */
#include "content/level_file.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

namespace st {

namespace {

using Json = nlohmann::json;

// An initializer_list only refers to its pairs. They live as long as the list object they
// initialise, here the whole run, so keep these tables as named constants and don't return one
// from a function.
template <class E>
using Names = std::initializer_list<std::pair<E, const char*>>;

// A value without a row here cannot be named in a level file, and toString gives "?" for it. The
// same holds for the tables below.
const Names<HouseStyle> kHouseStyles = {
    {HouseStyle::Cottage, "cottage"},   {HouseStyle::Townhouse, "townhouse"}, {HouseStyle::Block, "block"},
    {HouseStyle::Villa, "villa"},       {HouseStyle::Warehouse, "warehouse"}, {HouseStyle::Shed, "shed"},
    {HouseStyle::Barracks, "barracks"}, {HouseStyle::Hangar, "hangar"},       {HouseStyle::Tower, "tower"},
};
const Names<CarModel> kCarModels = {
    {CarModel::Hatchback, "hatchback"}, {CarModel::Sedan, "sedan"}, {CarModel::Van, "van"},
    {CarModel::Taxi, "taxi"},           {CarModel::Truck, "truck"}, {CarModel::Jeep, "jeep"},
    {CarModel::Bus, "bus"},
};
const Names<TreeKind> kTreeKinds = {
    {TreeKind::Oak, "oak"}, {TreeKind::Pine, "pine"}, {TreeKind::Birch, "birch"}, {TreeKind::Palm, "palm"}};
const Names<PropKind> kPropKinds = {
    {PropKind::Bench, "bench"},         {PropKind::Lamp, "lamp"},   {PropKind::Hedge, "hedge"},
    {PropKind::Bin, "bin"},             {PropKind::Fence, "fence"}, {PropKind::Container, "container"},
    {PropKind::Boat, "boat"},           {PropKind::Sandbags, "sandbags"}, {PropKind::Tent, "tent"},
    {PropKind::Tank, "tank"},           {PropKind::Pier, "pier"},   {PropKind::Water, "water"},
    {PropKind::Flowerbed, "flowerbed"}, {PropKind::Asphalt, "asphalt"}, {PropKind::Paving, "paving"},
};
const Names<GroundLook> kGroundLooks = {
    {GroundLook::Grass, "grass"}, {GroundLook::Sand, "sand"}, {GroundLook::Concrete, "concrete"},
    {GroundLook::Dirt, "dirt"}};

template <class E>
const char* nameOf(const Names<E>& names, E value) {
    for (const auto& [e, n] : names)
        if (e == value) return n;
    return "?";
}

// One value of the file with the path that leads to it, for messages.
class Field {
public:
    // Keeps references to the value and the file name, so both must outlive the Field and any
    // Field made from it. Only the path is its own copy.
    Field(const Json& value, std::string path, const std::string& file) : v_(value), path_(std::move(path)), file_(file) {}

    // Always throws, so code after a failed check can rely on what was checked. A message reads
    // like "town.json: houses[2].size: expected 3 numbers".
    [[noreturn]] void fail(const std::string& problem) const {
        throw LevelFileError(file_ + ": " + (path_.empty() ? "top level" : path_) + ": " + problem);
    }

    const std::string& path() const { return path_; }
    // A key set to null counts as present, so an optional field written as null is refused by its
    // reader and does not get the fallback. On a value that is not an object this is false.
    bool has(const char* key) const { return v_.contains(key); }

    // An object with exactly these keys allowed; a key not listed is a typo.
    const Field& object(std::initializer_list<const char*> allowed) const {
        if (!v_.is_object()) fail("expected an object");
        for (auto it = v_.begin(); it != v_.end(); ++it) {
            bool known = false;
            for (const char* k : allowed) known = known || it.key() == k;
            // Failing on the child puts the unknown key itself in the path.
            if (!known) child(it.key()).fail("unknown field");
        }
        return *this;
    }
    Field at(const char* key) const {
        // child() also works for an absent key, so the message can name the full path of what is
        // missing.
        if (!v_.is_object() || !v_.contains(key)) child(key).fail("missing");
        return child(key);
    }
    std::vector<Field> items(std::size_t atMost = SIZE_MAX) const {
        if (!v_.is_array()) fail("expected a list");
        if (v_.size() > atMost) fail("at most " + std::to_string(atMost) + " entries");
        std::vector<Field> out;
        // Each entry carries its index in the path, such as "roads[0]", counting from 0. The
        // entries refer to the document and copy no JSON.
        for (std::size_t i = 0; i < v_.size(); ++i) out.emplace_back(v_[i], path_ + "[" + std::to_string(i) + "]", file_);
        return out;
    }
    // Items of an optional list; none when the key is absent.
    std::vector<Field> list(const char* key, std::size_t atMost = SIZE_MAX) const {
        return has(key) ? at(key).items(atMost) : std::vector<Field>{};
    }

    float number(float lo = -1e6f, float hi = 1e6f) const {
        if (!v_.is_number()) fail("expected a number");
        // The check is made on the double, before narrowing, so a value too large for a float
        // never reaches the cast.
        double d = v_.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) fail(rangeText(lo, hi));
        return static_cast<float>(d);
    }
    float number(const char* key, float fallback, float lo = -1e6f, float hi = 1e6f) const {
        return has(key) ? at(key).number(lo, hi) : fallback;
    }
    int integer(int lo, int hi) const {
        // 3.0 is refused as well, because the parser stores it as a floating-point number.
        if (!v_.is_number_integer()) fail("expected a whole number");
        // Read wider than int, so that 3000000000 fails the range check and is not cut down by the
        // cast.
        long long n = v_.get<long long>();
        if (n < lo || n > hi) fail(rangeText(static_cast<float>(lo), static_cast<float>(hi)));
        return static_cast<int>(n);
    }
    int integer(const char* key, int fallback, int lo, int hi) const {
        return has(key) ? at(key).integer(lo, hi) : fallback;
    }
    std::string text() const {
        if (!v_.is_string()) fail("expected a text");
        std::string s = v_.get<std::string>();
        if (s.empty()) fail("must not be empty");
        return s;
    }
    bool flag(const char* key, bool fallback) const {
        // Only an absent key gives the fallback; 0, 1 or "true" are errors.
        if (!has(key)) return fallback;
        Field f = at(key);
        if (!f.v_.is_boolean()) f.fail("expected true or false");
        return f.v_.get<bool>();
    }
    // One range holds for all three axes, and an entry out of range is reported under its own
    // index.
    Vec3 vec3(float lo = -1e5f, float hi = 1e5f) const {
        if (!v_.is_array() || v_.size() != 3) fail("expected 3 numbers");
        std::vector<Field> n = items();
        return {n[0].number(lo, hi), n[1].number(lo, hi), n[2].number(lo, hi)};
    }
    Color color() const {
        if (!v_.is_array() || v_.size() != 3) fail("expected 3 numbers from 0 to 1 (red, green, blue)");
        std::vector<Field> n = items();
        // Files give no alpha, so a colour that is read is opaque; a fallback keeps the alpha it
        // has.
        return {n[0].number(0.0f, 1.0f), n[1].number(0.0f, 1.0f), n[2].number(0.0f, 1.0f), 1};
    }
    Color color(const char* key, Color fallback) const { return has(key) ? at(key).color() : fallback; }
    template <class E>
    E choice(const Names<E>& names) const {
        // The match is exact, including case: "Pine" for a tree fails with "unknown 'Pine' (known:
        // oak, pine, birch, palm)".
        std::string s = text();
        for (const auto& [e, n] : names)
            if (s == n) return e;
        std::string known;
        for (const auto& [e, n] : names) known += (known.empty() ? "" : ", ") + std::string(n);
        fail("unknown '" + s + "' (known: " + known + ")");
    }

private:
    // Never fails itself: an absent key gives the shared null value under the right path. The
    // contains test must come first, since [] on a const object needs an existing key. Paths join
    // with a dot, as in "room.camera".
    Field child(const std::string& key) const { return Field(v_.is_object() && v_.contains(key) ? v_[key] : null(), path_.empty() ? key : path_ + "." + key, file_); }
    static const Json& null() {
        // Static because a Field keeps a reference to its value; a local null would be gone when
        // the function returns.
        static const Json n;
        return n;
    }
    static std::string rangeText(float lo, float hi) {
        std::ostringstream s;
        s << "expected a value from " << lo << " to " << hi;
        return s.str();
    }

    const Json& v_;
    std::string path_;
    const std::string& file_;
};

// The lower bound is above zero, so no side of a sized thing can be flat or negative.
constexpr float kMinSize = 0.05f, kMaxSize = 500;

// {"at": [x, y, z], "yaw": degrees}; cameras may also have "pitch".
Pose readPose(const Field& f, bool withPitch = false) {
    // A pitch on a pose that doesn't take one is reported as an unknown field, not silently
    // dropped.
    if (withPitch)
        f.object({"at", "yaw", "pitch"});
    else
        f.object({"at", "yaw"});
    Pose p;
    p.position = f.at("at").vec3();
    p.yaw = f.number("yaw", 0, -360, 360);
    if (withPitch) p.pitch = f.number("pitch", 0, -90, 90);
    return p;
}

std::vector<Pose> readPoses(const Field& f, const char* key, std::size_t atMost = SIZE_MAX) {
    std::vector<Pose> out;
    // An absent key gives an empty list; callers that need at least one pose must check for it.
    for (const Field& item : f.list(key, atMost)) out.push_back(readPose(item));
    return out;
}

std::optional<Pose> readOptionalPose(const Field& f, const char* key) {
    // Only absence gives an empty result. A pose that is present but malformed still throws.
    if (!f.has(key)) return std::nullopt;
    return readPose(f.at(key));
}

void readGround(const Field& f, GroundLayout& g) {
    f.object({"size", "look", "wallHeight"});
    std::vector<Field> size = f.at("size").items();
    // Counted before indexing, since items() sets no lower limit on the number of entries.
    if (size.size() != 2) f.at("size").fail("expected 2 numbers (width, depth)");
    g.width = size[0].number(10, 2000);
    g.depth = size[1].number(10, 2000);
    if (f.has("look")) g.look = f.at("look").choice(kGroundLooks);
    // The layout's own default serves as the fallback, so defaults are kept in one place.
    g.wallHeight = f.number("wallHeight", g.wallHeight, 0, 50);
}

void readRoads(const Field& f, LevelLayout& level) {
    for (const Field& item : f.list("roads")) {
        item.object({"name", "points", "loop", "width"});
        RoadLayout r;
        r.name = item.at("name").text();
        // Names must be unique because cars find their road by name. The road is added only at the
        // end of the loop, so it is compared with earlier ones and not with itself.
        if (level.findRoad(r.name)) item.at("name").fail("another road has the name '" + r.name + "'");
        for (const Field& p : item.at("points").items()) r.points.push_back(p.vec3());
        if (r.points.size() < 2) item.at("points").fail("a road needs at least 2 points");
        // A road is a loop unless the file says false.
        r.loop = item.flag("loop", true);
        r.width = item.number("width", r.width, 1, 50);
        level.roads.push_back(std::move(r));
    }
}

void readHouses(const Field& f, LevelLayout& level) {
    for (const Field& item : f.list("houses")) {
        item.object({"style", "at", "yaw", "size", "life", "wall"});
        HouseLot h;
        h.style = item.at("style").choice(kHouseStyles);
        h.pose.position = item.at("at").vec3();
        h.pose.yaw = item.number("yaw", 0, -360, 360);
        // The limits apply to each of the three sides.
        h.size = item.at("size").vec3(kMinSize, kMaxSize);
        // At least 1, so no house starts with its life already used up.
        h.life = item.integer("life", h.life, 1, 100000);
        h.wall = item.color("wall", h.wall);
        level.houses.push_back(h);
    }
}

void readCars(const Field& f, LevelLayout& level) {
    for (const Field& item : f.list("cars")) {
        item.object({"model", "road", "start", "speed", "life", "paint"});
        CarLayout c;
        c.model = item.at("model").choice(kCarModels);
        c.road = item.at("road").text();
        // findRoad knows only the roads already in the level, so a misspelt name is caught here,
        // at the car that uses it.
        if (!level.findRoad(c.road)) item.at("road").fail("no road named '" + c.road + "'");
        c.start = item.number("start", 0, 0, 1);
        c.speed = item.number("speed", c.speed, 0, 60);
        c.life = item.integer("life", c.life, 1, 100000);
        c.paint = item.color("paint", c.paint);
        level.cars.push_back(c);
    }
}

void readTownspeople(const Field& f, LevelLayout& level) {
    for (const Field& item : f.list("townspeople")) {
        item.object({"kind", "at", "walk"});
        TownspersonLayout t;
        std::string kind = item.at("kind").text();
        if (kind != "male" && kind != "female") item.at("kind").fail("expected 'male' or 'female'");
        t.male = kind == "male";
        t.position = item.at("at").vec3();
        // Without a walk list the walk stays empty; a single point is accepted too.
        for (const Field& p : item.list("walk")) t.walk.push_back(p.vec3());
        level.townspeople.push_back(std::move(t));
    }
}

void readTreesAndProps(const Field& f, LevelLayout& level) {
    for (const Field& item : f.list("trees")) {
        item.object({"kind", "at", "scale"});
        TreeLayout t;
        t.kind = item.at("kind").choice(kTreeKinds);
        t.position = item.at("at").vec3();
        t.scale = item.number("scale", 1, 0.2f, 5);
        level.trees.push_back(t);
    }
    for (const Field& item : f.list("props")) {
        item.object({"kind", "at", "yaw", "size", "color"});
        PropLayout p;
        p.kind = item.at("kind").choice(kPropKinds);
        p.pose.position = item.at("at").vec3();
        p.pose.yaw = item.number("yaw", 0, -360, 360);
        // Without a size the prop keeps the default of its layout, the same for any kind.
        if (item.has("size")) p.size = item.at("size").vec3(kMinSize, kMaxSize);
        p.color = item.color("color", p.color);
        level.props.push_back(p);
    }
}

std::vector<PlacedThing> readThings(const Field& f, const char* key) {
    std::vector<PlacedThing> out;
    // Each entry is read as a plain pose, so these things accept "at" and "yaw" and nothing else.
    for (const Pose& p : readPoses(f, key)) out.push_back({p});
    return out;
}

void readMultiplayer(const Field& f, LevelLayout& level) {
    // at() makes the list itself required; the check below also refuses an empty one.
    for (const Field& p : f.at("foodPoints").items()) level.foodPoints.push_back(p.vec3());
    if (level.foodPoints.empty()) f.at("foodPoints").fail("at least one food point");

    Field teams = f.at("teams");
    teams.object({"A", "B"});
    const char* names[2] = {"A", "B"};
    for (int t = 0; t < 2; ++t) {
        // Index 0 holds team A's spawns and index 1 team B's. An absent team gives an empty list
        // here and is dealt with on the next line.
        level.teamSpawns[t] = readPoses(teams, names[t]);
        // An absent team fails inside at() as "missing"; one with an empty list goes on to the
        // spawn point message.
        if (!teams.has(names[t]) || level.teamSpawns[t].empty()) teams.at(names[t]).fail("at least one spawn point");
    }

    Field room = f.at("room");
    room.object({"manager", "camera", "enableHelper"});
    level.room.manager = room.at("manager").vec3();
    // The only pose here that may carry a pitch.
    level.room.camera = readPose(room.at("camera"), true);
    level.room.enableHelper = room.at("enableHelper").vec3();

    Field play = f.at("playground");
    play.object({"ball", "pisk1", "pisk2", "slides", "kolotoc", "trampolina", "gnomes", "multiItems", "teleports",
                 "foodBowl"});
    PlaygroundLayout& g = level.playground;
    g.ball = readOptionalPose(play, "ball");
    g.pisk1 = readOptionalPose(play, "pisk1");
    g.pisk2 = readOptionalPose(play, "pisk2");
    // More than 4 slides is an error, not a cut-off list.
    g.slides = readPoses(play, "slides", 4);
    g.kolotoc = readOptionalPose(play, "kolotoc");
    g.trampolina = readOptionalPose(play, "trampolina");
    g.gnomes = readPoses(play, "gnomes");
    g.multiItems = readPoses(play, "multiItems");
    g.teleports = readPoses(play, "teleports");
    // Unlike the other playground pieces, the food bowl is required.
    g.foodBowl = readPose(play.at("foodBowl"));
}

}  // namespace

// The text is the same word the level files use, so it can be read back with choice().
const char* toString(HouseStyle s) { return nameOf(kHouseStyles, s); }
const char* toString(CarModel m) { return nameOf(kCarModels, m); }
const char* toString(TreeKind k) { return nameOf(kTreeKinds, k); }
const char* toString(PropKind k) { return nameOf(kPropKinds, k); }
const char* toString(GroundLook g) { return nameOf(kGroundLooks, g); }

LevelLayout parseLevel(const std::string& text, const std::string& fileName) {
    // Declared outside the try block because each Field below refers into it until the layout is
    // complete.
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // Its message starts with "[json.exception.parse_error.101] ".
        std::string what = e.what();
        // Cuts the library's prefix up to and including "] ". If that mark is not found, the whole
        // message is kept.
        std::size_t cut = what.find("] ");
        throw LevelFileError(fileName + ": not valid JSON (" + (cut == std::string::npos ? what : what.substr(cut + 2)) +
                             ")");
    }
    Field top(doc, "", fileName);
    // Required and optional keys alike must be listed, including those read later by
    // readMultiplayer. A new key that is read but not added here would be refused as unknown.
    top.object({"title", "sky", "ground", "spiderStart", "roads", "houses", "cars", "townspeople", "trees", "props",
                "shop", "crates", "fountains", "barrels", "killVolumes", "foodPoints", "teams", "room",
                "playground"});
    LevelLayout level;
    level.file = fileName;
    level.title = top.at("title").text();
    level.sky = top.color("sky", level.sky);
    readGround(top.at("ground"), level.ground);
    level.spiderStart = readPose(top.at("spiderStart"));
    readRoads(top, level);
    readHouses(top, level);
    readCars(top, level);
    readTownspeople(top, level);
    readTreesAndProps(top, level);
    // Without this key level.shop is left as the layout made it.
    if (top.has("shop")) {
        Field shop = top.at("shop");
        shop.object({"at", "yaw", "size"});
        ShopLayout s;
        s.pose.position = shop.at("at").vec3();
        s.pose.yaw = shop.number("yaw", 0, -360, 360);
        if (shop.has("size")) s.size = shop.at("size").vec3(kMinSize, kMaxSize);
        level.shop = s;
    }
    level.crates = readThings(top, "crates");
    level.fountains = readThings(top, "fountains");
    level.barrels = readThings(top, "barrels");
    for (const Field& item : top.list("killVolumes")) {
        item.object({"center", "size"});
        // Kill volumes may be far larger than other things: up to 10000 a side, against a ground
        // of at most 2000.
        level.killVolumes.push_back({item.at("center").vec3(), item.at("size").vec3(kMinSize, 10000)});
    }
    readMultiplayer(top, level);
    return level;
}

LevelLayout readLevelFile(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    // Binary mode hands the parser the bytes as they are, with no line-end translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LevelFileError(name + ": cannot be read (" + file.string() + ")");
    std::ostringstream text;
    // An empty file sets the fail state of text, not the bad state of in, so it goes on to the
    // parser and is reported as not valid JSON.
    text << in.rdbuf();
    if (in.bad()) throw LevelFileError(name + ": cannot be read (" + file.string() + ")");
    // Messages from the parser carry only the file name; the full path appears just in the read
    // errors above.
    return parseLevel(text.str(), name);
}

}  // namespace st
