/*
 * Each name travels from queue_ through making_ to made_, and stays in requested_ until Take
 * removes it, so a repeated Request does nothing. One mutex guards all four. The same condition
 * variable wakes the worker for new work or a stop, and wakes Take when an image is finished.
 */
#include "engine/render/TextureBaker.h"

#include <algorithm>
#include <utility>

namespace hl {

TextureBaker::TextureBaker(const TextureLibrary& library) : library_(library) {}

TextureBaker::~TextureBaker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void TextureBaker::Request(std::string_view name) {
    {
        std::lock_guard lock(mutex_);
        if (requested_.contains(name)) return;
        requested_.emplace(name);
        queue_.emplace_back(name);
        if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    }
    changed_.notify_all();
}

bool TextureBaker::Busy() const {
    std::lock_guard lock(mutex_);
    return !queue_.empty() || !making_.empty();
}

bool TextureBaker::Made(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return made_.find(name) != made_.end();
}

TextureImage TextureBaker::Take(std::string_view name) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return making_ != name; });
        if (auto made = made_.find(name); made != made_.end()) {
            TextureImage image = std::move(made->second);
            made_.erase(made);
            requested_.erase(requested_.find(name));
            return image;
        }
        // The name must leave the queue before the lock is released, or the worker would make the
        // image again and leave it in made_.
        if (auto queued = std::find(queue_.begin(), queue_.end(), name); queued != queue_.end()) queue_.erase(queued);
        if (auto it = requested_.find(name); it != requested_.end()) requested_.erase(it);
    }
    return library_.Generate(name);
}

void TextureBaker::Work() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        making_ = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        // Made without the lock, so Request and Busy need not wait for it. Only the worker writes
        // making_, so reading it here is sound.
        TextureImage image = library_.Generate(making_);
        lock.lock();
        made_.emplace(making_, std::move(image));
        making_.clear();
        changed_.notify_all();
    }
}

}  // namespace hl
