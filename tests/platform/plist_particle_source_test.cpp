/*
 * Writes particle descriptions as XML property lists into a temporary folder, loads them through a
 * PlistParticleSource and checks the resulting configuration, its texture and the lines logged.
 * Most descriptions start from minimal(), are altered by with() and without(), and become text in
 * plistXml(); load() then writes the file and asks the source for it. The source gets its textures
 * from an SdlPictureSource over the same folder. It keeps what it has loaded by file name, so
 * tests that load several good descriptions give each its own name. The last test loads a
 * description from the project's assets instead.
 */
#include "platform/particles/plist_particle_source.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/sdl/sdl_picture_source.h"
#include "platform/sdl_test_support.h"

namespace {

using engine::ParticleConfig;
using sdl_test::TempDir;
using Bytes = std::vector<unsigned char>;

// Encodes three bytes at a time as four characters. The bytes {9, 9, 9, 9, 9} give "CQkJ" for the
// first three and "CQk=" for the last two.
std::string base64(const Bytes& bytes) {
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            // Bytes missing from the last group count as zero, so the group is 24 bits wide
            // whatever its length and the shifts below hold.
            group = (group << 8) | (k < n ? bytes[i + k] : 0u);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            // A group of n bytes needs n + 1 characters and the rest is padding: one byte gives
            // two characters and "==", two give three and "=".
            out += k <= n ? alphabet[(group >> (18 - 6 * k)) & 63] : '=';
        }
        // The group that starts at byte 54 completes a line of 57 bytes, or 76 characters. The
        // embedded plain PNG is longer than that, so the loader has to skip white space inside the
        // data.
        if (i % 57 == 54) {
            out += "\n\t";  // tools wrap long data
        }
    }
    return out;
}

/// `windowBits` 15 + 16 writes a gzip stream, 15 a zlib one.
Bytes deflateBytes(const Bytes& in, int windowBits) {
    // The zeroed structure leaves the allocator fields null, which makes zlib use its own
    // allocation functions.
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the output can reach, so the single deflate call with
    // Z_FINISH below can write the whole stream. A smaller buffer would need a loop.
    Bytes out(deflateBound(&stream, static_cast<uLong>(in.size())) + 32);
    // zlib declares its input pointer without const but does not write through it, so the cast
    // leaves the caller's bytes unchanged.
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from its upper bound to the bytes really written; otherwise unused zeros
    // would follow the stream.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// One key of a description. The order of entries is the order in the file, and some expected
// messages name a line, so it matters.
struct Entry {
    std::string key;
    // Goes into the XML as it stands, without escaping, which lets a test give a key the wrong
    // kind of element.
    std::string value;  // the value element, e.g. "<real>2</real>"
};
using Entries = std::vector<Entry>;

std::string real(double value) {
    std::ostringstream out;
    out << "<real>" << value << "</real>";
    return out.str();
}

// Works on its own copy, so calls can be nested. A key already present keeps its place and gets
// the new value; a new key goes to the end.
Entries with(Entries entries, const std::string& key, const std::string& value) {
    for (Entry& entry : entries) {
        if (entry.key == key) {
            entry.value = value;
            return entries;
        }
    }
    entries.push_back({key, value});
    return entries;
}

// Removes every entry with this key from its own copy; a key that is not there changes nothing.
Entries without(Entries entries, const std::string& key) {
    std::erase_if(entries, [&key](const Entry& entry) { return entry.key == key; });
    return entries;
}

std::string plistXml(const Entries& entries) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const Entry& entry : entries) {
        xml += "\t<key>" + entry.key + "</key>\n\t" + entry.value + "\n";
    }
    return xml + "</dict>\n</plist>\n";
}

/// The smallest description that loads, its texture the file "dot.png".
Entries minimal() {
    return {{"maxParticles", "<integer>50</integer>"},
            {"particleLifespan", real(2)},
            {"textureFileName", "<string>dot.png</string>"}};
}

// The two pictures differ in size, so a test can tell by width and height which one became the
// texture: 3 x 3 is the named file, 4 x 2 the embedded image.
class PlistParticleSourceTest : public testing::Test {
  protected:
    PlistParticleSourceTest() {
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(sdl_test::writePng(dir.file("dot.png"), 3, 3, {255, 255, 255, 255}));
        EXPECT_TRUE(sdl_test::writePng(dir.file("image.png"), 4, 2, {255, 128, 0, 255}));
        png = dir.readBytes("image.png");
    }

    void write(const std::string& file, const std::string& text) const {
        dir.writeBytes(file, Bytes(text.begin(), text.end()));
    }

    // Overwrites the file and then asks for it. A name that has already loaded gives back the kept
    // configuration instead of the new text, so use a new name for each description meant to load.
    std::shared_ptr<const ParticleConfig> load(const std::string& file, const Entries& entries) {
        write(file, plistXml(entries));
        return source.particles(file);
    }

    /// The loader's own lines (the picture source may add its own).
    std::vector<std::string> particleLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : services.log.lines) {
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the line begins with the prefix.
            if (line.rfind("particles \"", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse, so the folder and the picture source exist before the particle source receives them
    // and outlast it.
    testing_support::FakeServices services;
    TempDir dir;
    platform::SdlPictureSource pictures{dir.str()};
    platform::PlistParticleSource source{dir.str(), pictures};
    // The bytes of "image.png", read in the constructor, for tests to embed plain or compressed.
    Bytes png;
};

// Puts every key of the table into one description, loads it once and reads each value back. No
// two values in the table are equal, so two keys stored in each other's fields show up as a
// failure.
TEST_F(PlistParticleSourceTest, ReadsEveryKeyOfTheDescription) {
    using Read = std::function<float(const ParticleConfig&)>;
    // Ties a key to the field it should fill: value is written under key, and read fetches it from
    // the loaded configuration.
    struct Field {
        const char* key;
        float value;
        Read read;
    };
    const std::vector<Field> fields = {
        {"duration", 3.5f, [](const ParticleConfig& c) { return c.duration; }},
        {"emissionRate", 12, [](const ParticleConfig& c) { return c.emissionRate; }},
        {"angle", 33, [](const ParticleConfig& c) { return c.angle; }},
        {"angleVariance", 34, [](const ParticleConfig& c) { return c.angleVariance; }},
        {"particleLifespanVariance", 1.5f,
         [](const ParticleConfig& c) { return c.lifespanVariance; }},
        {"startParticleSize", 21, [](const ParticleConfig& c) { return c.startSize; }},
        {"startParticleSizeVariance", 22,
         [](const ParticleConfig& c) { return c.startSizeVariance; }},
        {"finishParticleSize", 23, [](const ParticleConfig& c) { return c.finishSize; }},
        {"finishParticleSizeVariance", 24,
         [](const ParticleConfig& c) { return c.finishSizeVariance; }},
        {"rotationStart", 41, [](const ParticleConfig& c) { return c.rotationStart; }},
        {"rotationStartVariance", 42,
         [](const ParticleConfig& c) { return c.rotationStartVariance; }},
        {"rotationEnd", 43, [](const ParticleConfig& c) { return c.rotationEnd; }},
        {"rotationEndVariance", 44, [](const ParticleConfig& c) { return c.rotationEndVariance; }},
        {"startColorRed", 0.11f, [](const ParticleConfig& c) { return c.startColor.r; }},
        {"startColorGreen", 0.12f, [](const ParticleConfig& c) { return c.startColor.g; }},
        {"startColorBlue", 0.13f, [](const ParticleConfig& c) { return c.startColor.b; }},
        {"startColorAlpha", 0.14f, [](const ParticleConfig& c) { return c.startColor.a; }},
        {"startColorVarianceRed", 0.21f,
         [](const ParticleConfig& c) { return c.startColorVariance.r; }},
        {"startColorVarianceGreen", 0.22f,
         [](const ParticleConfig& c) { return c.startColorVariance.g; }},
        {"startColorVarianceBlue", 0.23f,
         [](const ParticleConfig& c) { return c.startColorVariance.b; }},
        {"startColorVarianceAlpha", 0.24f,
         [](const ParticleConfig& c) { return c.startColorVariance.a; }},
        {"finishColorRed", 0.31f, [](const ParticleConfig& c) { return c.finishColor.r; }},
        {"finishColorGreen", 0.32f, [](const ParticleConfig& c) { return c.finishColor.g; }},
        {"finishColorBlue", 0.33f, [](const ParticleConfig& c) { return c.finishColor.b; }},
        {"finishColorAlpha", 0.34f, [](const ParticleConfig& c) { return c.finishColor.a; }},
        {"finishColorVarianceRed", 0.41f,
         [](const ParticleConfig& c) { return c.finishColorVariance.r; }},
        {"finishColorVarianceGreen", 0.42f,
         [](const ParticleConfig& c) { return c.finishColorVariance.g; }},
        {"finishColorVarianceBlue", 0.43f,
         [](const ParticleConfig& c) { return c.finishColorVariance.b; }},
        {"finishColorVarianceAlpha", 0.44f,
         [](const ParticleConfig& c) { return c.finishColorVariance.a; }},
        {"sourcePositionVariancex", 51,
         [](const ParticleConfig& c) { return c.sourcePositionVariance.x; }},
        {"sourcePositionVariancey", 52,
         [](const ParticleConfig& c) { return c.sourcePositionVariance.y; }},
        {"gravityx", 61, [](const ParticleConfig& c) { return c.gravity.x; }},
        {"gravityy", -62, [](const ParticleConfig& c) { return c.gravity.y; }},
        {"speed", 63, [](const ParticleConfig& c) { return c.speed; }},
        {"speedVariance", 64, [](const ParticleConfig& c) { return c.speedVariance; }},
        {"radialAcceleration", 65, [](const ParticleConfig& c) { return c.radialAcceleration; }},
        {"radialAccelVariance", 66, [](const ParticleConfig& c) { return c.radialAccelVariance; }},
        {"tangentialAcceleration", 67,
         [](const ParticleConfig& c) { return c.tangentialAcceleration; }},
        {"tangentialAccelVariance", 68,
         [](const ParticleConfig& c) { return c.tangentialAccelVariance; }},
        {"maxRadius", 71, [](const ParticleConfig& c) { return c.maxRadius; }},
        {"maxRadiusVariance", 72, [](const ParticleConfig& c) { return c.maxRadiusVariance; }},
        {"minRadius", 73, [](const ParticleConfig& c) { return c.minRadius; }},
        {"minRadiusVariance", 74, [](const ParticleConfig& c) { return c.minRadiusVariance; }},
        {"rotatePerSecond", 75, [](const ParticleConfig& c) { return c.rotatePerSecond; }},
        {"rotatePerSecondVariance", 76,
         [](const ParticleConfig& c) { return c.rotatePerSecondVariance; }},
    };
    // A count written as a real is accepted when it is a whole number: 120 must come back as the
    // integer 120.
    Entries entries = with(minimal(), "maxParticles", "<real>120</real>");
    entries = with(entries, "particleLifespan", real(2.5));
    // Type 1 selects Radius mode. The gravity and speed keys in the table must still be read,
    // although the mode is not Gravity.
    entries = with(entries, "emitterType", "<integer>1</integer>");
    entries = with(entries, "configName", "<string>stars</string>");  // unknown keys are skipped
    // These two are set to values other than zero, so the zeros expected below prove that they are
    // ignored and not merely absent.
    entries = with(entries, "sourcePositionx", real(160));
    entries = with(entries, "sourcePositiony", real(240));
    for (const Field& field : fields) {
        entries = with(entries, field.key, real(field.value));
    }
    auto config = load("all.plist", entries);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->maxParticles, 120);
    EXPECT_FLOAT_EQ(config->lifespan, 2.5f);
    EXPECT_EQ(config->mode, ParticleConfig::Mode::Radius);
    // The tool's canvas position is not an offset from the node.
    EXPECT_EQ(config->sourcePosition.x, 0);
    EXPECT_EQ(config->sourcePosition.y, 0);
    for (const Field& field : fields) {
        // The value has passed through decimal text, so it is compared with a tolerance of a few
        // float steps and not for exact equality.
        EXPECT_FLOAT_EQ(field.read(*config), field.value) << field.key;
    }
    EXPECT_TRUE(particleLines().empty());
}

TEST_F(PlistParticleSourceTest, LeftOutKeysTakeTheirDefaults) {
    // The duration is the one key here that is not left out: the -3 written must come back as -1,
    // while the -1 of finishSize below comes from a missing key.
    auto config = load("minimal.plist", with(minimal(), "duration", real(-3)));
    ASSERT_NE(config, nullptr);
    EXPECT_FLOAT_EQ(config->emissionRate, 25);  // maxParticles / particleLifespan
    EXPECT_EQ(config->duration, -1);
    EXPECT_EQ(config->finishSize, -1);
    EXPECT_EQ(config->mode, ParticleConfig::Mode::Gravity);
    EXPECT_EQ(config->blend, engine::BlendMode::Alpha);
}

// With destination 1 the result is Additive, whether the source is 770, 1 or absent. Source 1 with
// destination 771 gives PremultipliedAlpha, and a pair without a mode of its own, such as 774 and
// 0, falls back to Alpha instead of failing.
TEST_F(PlistParticleSourceTest, BlendFunctionsChooseTheBlendMode) {
    struct Case {
        std::optional<int> source, destination;
        engine::BlendMode expected;
    } cases[] = {
        {770, 771, engine::BlendMode::Alpha},
        {770, 1, engine::BlendMode::Additive},
        {1, 1, engine::BlendMode::Additive},
        {1, 771, engine::BlendMode::PremultipliedAlpha},
        {std::nullopt, 1, engine::BlendMode::Additive},
        {774, 0, engine::BlendMode::Alpha},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        Entries entries = minimal();
        // Asks whether the case has a value, not whether it is nonzero, so the destination 0 in
        // the last case is still written.
        if (c.source) {
            entries = with(entries, "blendFuncSource", real(*c.source));
        }
        if (c.destination) {
            entries = with(entries, "blendFuncDestination", real(*c.destination));
        }
        // Each case gets its own file name; under a shared one, the configuration of the first
        // case would be returned for the rest.
        auto config = load("blend" + std::to_string(n++) + ".plist", entries);
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->blend, c.expected);
    }
}

TEST_F(PlistParticleSourceTest, TextureIsTheEmbeddedImageWhenItDecodesElseTheNamedFile) {
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("fx")));
    // Has the same name as the picture in the top folder but is 5 x 5, so the case "fx/h.plist"
    // shows that a texture is looked up beside its description.
    ASSERT_TRUE(sdl_test::writePng(dir.file("fx/dot.png"), 5, 5, {0, 0, 255, 255}));
    const Bytes gzip = deflateBytes(png, 15 + 16);
    Bytes truncated = gzip;
    // Half a gzip stream is still valid base64, so this case gets past the decoding of the text
    // and fails at decompression.
    truncated.resize(truncated.size() / 2);

    // Embedded data that fails at any of its three stages, base64, decompression or picture, must
    // lead to the named file and its 3 x 3 size.
    struct Case {
        const char* name;
        const char* file;
        std::optional<std::string> embedded;
        int width, height;
    } cases[] = {
        {"gzip", "a.plist", base64(gzip), 4, 2},
        {"zlib", "b.plist", base64(deflateBytes(png, 15)), 4, 2},
        {"plain image", "c.plist", base64(png), 4, 2},
        {"not base64", "d.plist", std::string("@@not base64@@"), 3, 3},
        {"truncated gzip", "e.plist", base64(truncated), 3, 3},
        {"not an image", "f.plist", base64(deflateBytes({1, 2, 3, 4}, 15 + 16)), 3, 3},
        {"none", "g.plist", std::nullopt, 3, 3},
        {"beside the description", "fx/h.plist", std::nullopt, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entries entries = minimal();
        if (c.embedded) {
            entries = with(entries, "textureImageData", "<string>" + *c.embedded + "</string>");
        }
        auto config = load(c.file, entries);
        ASSERT_NE(config, nullptr);
        ASSERT_NE(config->texture, nullptr);
        EXPECT_EQ(config->texture->width, c.width);
        EXPECT_EQ(config->texture->height, c.height);
    }
    // Falling back to the named file is not an error of the description, so the loader logs
    // nothing of its own; lines from the picture source are not counted.
    EXPECT_TRUE(particleLines().empty());
}

/// The first 33 bytes of a PNG that declares 65535 x 65535 pixels: signature and IHDR chunk.
Bytes hugePngHeader() {
    // Each side is stored as 0, 0, 0xff, 0xff: 255 x 256 + 255 = 65535. The last four bytes stand
    // in the place of the CRC.
    return {0x89, 'P',  'N',  'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
            0,    0xff, 0xff, 0,   0,    0xff, 0xff, 8,    6, 0, 0, 0,  0,   0,   0,   0};
}

TEST_F(PlistParticleSourceTest, ADirectoryInTheDescriptionsPlaceIsRefusedWithOneLine) {
    std::filesystem::create_directory(dir.file("folder.plist"));
    EXPECT_EQ(source.particles("folder.plist"), nullptr);
    const auto lines = particleLines();
    // Stops the test when there is no line, because reading lines[0] of an empty list would be
    // undefined.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("not a regular file (a directory)"), std::string::npos) << lines[0];
}

TEST_F(PlistParticleSourceTest, BadDescriptionsLogOneLineAndGiveNull) {
    // Valid base64 for five bytes that are neither compressed data nor a picture, so the text
    // decodes and the texture does not.
    const std::string undecodable = "<string>" + base64({9, 9, 9, 9, 9}) + "</string>";
    // Similar rows test different limits. 1e999 does not fit a double and is "not finite"; 1e300
    // fits a double but not a float and is "out of range"; 3e9 fits a float but not a 32-bit int.
    // The oversized comment is 5 MiB against a limit of 4 MiB.
    struct Case {
        const char* name;
        std::optional<std::string> text;  // none: no such file
        const char* message;
    } cases[] = {
        {"missing", std::nullopt, "cannot open "},
        {"truncated", "<plist><dict><key>maxParticles</key><real>5</real></dict>",
         "malformed XML at line 1"},
        {"not xml", "maxParticles = 5", "malformed XML"},
        {"array", "<plist><array/></plist>", "no <plist><dict> at the top"},
        {"no max", plistXml(without(minimal(), "maxParticles")), "missing key \"maxParticles\""},
        {"no life", plistXml(without(minimal(), "particleLifespan")),
         "missing key \"particleLifespan\""},
        {"max as text", plistXml(with(minimal(), "maxParticles", "<string>50</string>")),
         "\"maxParticles\" is not a number"},
        {"angle as flag", plistXml(with(minimal(), "angle", "<true/>")),
         "\"angle\" is not a number"},
        {"not a real", plistXml(with(minimal(), "speed", "<real>fast</real>")),
         "key \"speed\": <real> \"fast\" at line 12 is not a number"},
        // A number is read whole or not at all: "12abc" is not 12.
        {"number with a tail", plistXml(with(minimal(), "speed", "<real>12abc</real>")),
         "key \"speed\": <real> \"12abc\" at line 12 is not a number"},
        {"hexadecimal", plistXml(with(minimal(), "maxParticles", "<integer>0x10</integer>")),
         "<integer> \"0x10\" at line"},
        {"empty number", plistXml(with(minimal(), "speed", "<real></real>")),
         "<real> \"\" at line 12 is not a number"},
        {"not finite", plistXml(with(minimal(), "speed", "<real>inf</real>")),
         "<real> \"inf\" at line 12 is not a number"},
        {"beyond a double", plistXml(with(minimal(), "speed", "<real>1e999</real>")),
         "\"speed\" is not finite (line 12)"},
        {"texture as number", plistXml(with(minimal(), "textureFileName", real(3))),
         "\"textureFileName\" is not a string"},
        {"negative max", plistXml(with(minimal(), "maxParticles", "<integer>-5</integer>")),
         "maxParticles is -5, expected 1 to 10000"},
        {"huge max", plistXml(with(minimal(), "maxParticles", "<integer>20000</integer>")),
         "maxParticles is 20000, expected 1 to 10000 (line "},
        {"no lifespan", plistXml(with(minimal(), "particleLifespan", real(0))),
         "particleLifespan is 0, expected above 0"},
        {"negative rate", plistXml(with(minimal(), "emissionRate", real(-3))),
         "emissionRate is -3"},
        {"unknown mode", plistXml(with(minimal(), "emitterType", "<integer>2</integer>")),
         "emitterType is 2"},
        {"key without value",
         "<plist><dict><key>maxParticles</key><key>angle</key><real>1</real></dict></plist>",
         "key \"maxParticles\" has no value"},
        {"value without key", "<plist><dict><real>1</real></dict></plist>",
         "<real> at line 1 where a <key> belongs"},
        {"no texture", plistXml(without(minimal(), "textureFileName")),
         "no texture named or embedded"},
        {"texture file missing",
         plistXml(with(minimal(), "textureFileName", "<string>nothing.png</string>")),
         "no texture: \"nothing.png\" cannot be loaded"},
        {"embedded only, undecodable",
         plistXml(with(without(minimal(), "textureFileName"), "textureImageData", undecodable)),
         "embedded texture cannot be decoded"},
        {"blend factor beyond int", plistXml(with(minimal(), "blendFuncSource", real(3e9))),
         "\"blendFuncSource\" is 3e+09, expected a blend factor 0 to 65535"},
        {"blend factor not whole", plistXml(with(minimal(), "blendFuncDestination", real(770.5))),
         "\"blendFuncDestination\" is 770.5, expected a blend factor"},
        {"number beyond float", plistXml(with(minimal(), "speed", real(1e300))),
         "\"speed\" is 1e+300, out of range"},
        {"lifespan beyond float", plistXml(with(minimal(), "particleLifespan", real(1e300))),
         "particleLifespan is 1e+300"},
        {"larger than any description",
         plistXml(with(minimal(), "comment", "<string>" + std::string(5 << 20, 'x') + "</string>")),
         "larger than 4 MiB"},
        {"embedded picture declaring 65535 x 65535",
         plistXml(with(without(minimal(), "textureFileName"), "textureImageData",
                       "<string>" + base64(hugePngHeader()) + "</string>")),
         "embedded texture cannot be decoded"},
        {"both fail",
         plistXml(with(with(minimal(), "textureFileName", "<string>nothing.png</string>"),
                       "textureImageData", undecodable)),
         "\"nothing.png\" cannot be loaded and the embedded one cannot be decoded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".plist";
        // The case without text writes no file, which is how the source meets a missing one.
        if (c.text) {
            write(file, *c.text);
        }
        // The log is shared by the whole loop, so it is emptied before each request; the count of
        // one below then belongs to this case alone.
        services.log.lines.clear();
        EXPECT_EQ(source.particles(file), nullptr);
        const auto lines = particleLines();
        ASSERT_EQ(lines.size(), 1u);
        const std::string prefix = "particles \"" + file + "\": ";
        EXPECT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
        // The search starts behind the prefix, so words in the file name, which is made from the
        // case name, cannot pass for the message.
        EXPECT_NE(lines[0].find(c.message, prefix.size()), std::string::npos) << lines[0];
    }
}

// Success and failure are treated differently: a loaded description is kept under its name, while
// a failed one is read again at the next request.
TEST_F(PlistParticleSourceTest, KeepsLoadedDescriptionsAndRetriesFailedOnes) {
    auto first = load("kept.plist", minimal());
    ASSERT_NE(first, nullptr);
    std::filesystem::remove(dir.file("kept.plist"));
    // The file is gone, so the same pointer can come only from what the source kept.
    EXPECT_EQ(source.particles("kept.plist"), first);

    // This request fails because the file does not exist yet. The load below creates it and must
    // succeed, so the failure was not remembered.
    EXPECT_EQ(source.particles("later.plist"), nullptr);
    EXPECT_NE(load("later.plist", minimal()), nullptr);
    // The one line comes from the failed request for "later.plist"; the kept description and the
    // successful retry add none.
    EXPECT_EQ(particleLines().size(), 1u);
}

// Runs the loader on a description from the assets folder, whose path is a macro the build must
// define. The checks ask for positive values and not exact ones, so the effect can be retuned
// without changing this test.
TEST(PlistParticleSourceAssets, TheHomeScreenEmitterLoads) {
    testing_support::FakeServices services;
    platform::SdlPictureSource pictures(LASERTAP_ASSETS_DIR);
    platform::PlistParticleSource source(LASERTAP_ASSETS_DIR, pictures);
    auto config = source.particles("star_color_bg.plist");
    ASSERT_NE(config, nullptr);
    EXPECT_GT(config->maxParticles, 0);
    EXPECT_GT(config->emissionRate, 0);
    ASSERT_NE(config->texture, nullptr);
    EXPECT_GT(config->texture->width, 0);
    // Looks at the whole log and not just the loader's lines, so a complaint from the picture
    // source fails the test too.
    EXPECT_TRUE(services.log.lines.empty());
}

}  // namespace
