#pragma once
// TextureBaker: makes the library's texture images on a thread of its own, ahead of the frame that
// uploads them, so the procedural noise (the longest part of a first frame of the camp) is made
// while a loading screen shows instead of on the frame that first draws the world.
//
//   TextureBaker baker(library);             // the library outlives the baker
//   baker.Request("winter_ground");          // queued once; the worker starts on it
//   if (!baker.Busy()) ...                   // every image asked for is made
//   TextureImage image = baker.Take("winter_ground");
//
// An image made here is the library's Generate, byte for byte (generation is a pure function of
// the definition). Take never waits for the queue: a name still waiting its turn is taken out of
// it and made at once, a name never requested too; only the image the worker is making is waited
// for. Taking hands the image over: a second Take of the name makes it again.
//
// The worker starts at the first Request; destroying the baker finishes the image being made and
// drops the rest. Request, Busy and Take are for one thread (the frame's); only the making runs
// on the worker.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "engine/render/TextureLibrary.h"

namespace hl {

class TextureBaker {
public:
    explicit TextureBaker(const TextureLibrary& library);
    ~TextureBaker();
    TextureBaker(const TextureBaker&) = delete;
    TextureBaker& operator=(const TextureBaker&) = delete;

    // Queues the name's image; nothing for a name already requested and not yet taken.
    void Request(std::string_view name);
    // Some requested image is still waiting or being made.
    bool Busy() const;
    // The name's image is made and waiting to be taken (Take answers it at once).
    bool Made(std::string_view name) const;
    // The name's image (empty, size 0, for a name the library lacks).
    TextureImage Take(std::string_view name);

private:
    void Work();

    const TextureLibrary& library_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;
    std::set<std::string, std::less<>> requested_;  // queued, being made or made, until taken
    std::string making_;                            // empty when the worker is idle
    std::map<std::string, TextureImage, std::less<>> made_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace hl
