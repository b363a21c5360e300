// A sound file read back whole through libsndfile: its layout, its samples and its tags.
#pragma once
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace host::testing {

struct DecodedSound {
    bool opened = false;
    SF_INFO info{};
    std::vector<int32_t> whole;  // full scale at 2^31, as libsndfile hands whole numbers out
    std::vector<float> floats;   // full scale at 1
    std::string title, software, comment;
};

inline DecodedSound decode_sound(const std::string& path) {
    DecodedSound sound;
    for (const bool as_floats : {false, true}) {
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        if (file == nullptr) {
            return sound;
        }
        sound.info = info;
        // In blocks, since a stream written to a pipe may not say how long it is.
        constexpr sf_count_t kBlock = 65536;
        auto read_all = [&](auto& into, auto read) {
            for (sf_count_t got = kBlock; got == kBlock;) {
                const size_t at = into.size();
                into.resize(at + size_t(kBlock));
                got = read(file, into.data() + at, kBlock);
                into.resize(at + size_t(std::max<sf_count_t>(got, 0)));
            }
        };
        if (as_floats) {
            read_all(sound.floats, sf_read_float);
        } else {
            read_all(sound.whole, sf_read_int);
        }
        auto text = [&](int kind) {
            const char* found = sf_get_string(file, kind);
            return std::string(found == nullptr ? "" : found);
        };
        sound.title = text(SF_STR_TITLE);
        sound.software = text(SF_STR_SOFTWARE);
        sound.comment = text(SF_STR_COMMENT);
        sf_close(file);
    }
    sound.opened = true;
    return sound;
}

// The root mean square of `values`, in dB of full scale.
inline double rms_db(const std::vector<float>& values) {
    double sum = 0;
    for (const float v : values) {
        sum += double(v) * v;
    }
    return 10 * std::log10(sum / double(values.size()));
}

// The correlation of two equally long signals: 1 for the same shape at any level.
inline double correlation(const std::vector<float>& a, const std::vector<float>& b) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return ab / std::sqrt(aa * bb);
}

}  // namespace host::testing
