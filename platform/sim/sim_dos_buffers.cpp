#include "sim_dos_buffers.h"

dos_buffers::dos_buffers(std::function<void(uint32_t)> write,
                         std::function<std::string(uint32_t)> read, uint32_t first_fat_sector,
                         uint32_t fat_sectors, uint32_t fat_count)
    : write_(std::move(write)), read_(std::move(read)), first_fat_(first_fat_sector),
      fat_sectors_(fat_sectors), fat_count_(fat_count), buffers_(COUNT) {}

void dos_buffers::put(uint32_t sector) {
    bool fat = sector >= first_fat_ && sector < first_fat_ + fat_sectors_;
    for (uint32_t copy = 0; copy < (fat ? fat_count_ : 1); copy++)
        write_(sector + copy * fat_sectors_);
}

dos_buffers::buffer &dos_buffers::take(uint32_t sector, bool &found, std::string &held) {
    size_t i = 0;
    while (i < buffers_.size() && buffers_[i].sector != (int64_t)sector)
        i++;
    found = i < buffers_.size();
    if (!found) {
        i = 0;
        buffer &lru = buffers_[0];
        if (lru.sector >= 0) {
            if (lru.changed) put((uint32_t)lru.sector);
            lru.held = read_((uint32_t)lru.sector);
        }
        held = lru.held;
        lru.sector = sector;
        lru.changed = false;
    }
    buffer b = buffers_[i];
    buffers_.erase(buffers_.begin() + (long)i);
    buffers_.push_back(b);
    return buffers_.back();
}

void dos_buffers::use(uint32_t sector, bool change) {
    bool found;
    std::string held;
    buffer &b = take(sector, found, held);
    b.changed = b.changed || change;
}

std::string dos_buffers::use_unread(uint32_t sector) {
    bool found;
    std::string held;
    buffer &b = take(sector, found, held);
    b.changed = true;
    return found ? "" : held;
}

void dos_buffers::write_through(uint32_t sector) {
    write_(sector);
    for (buffer &b : buffers_)
        if (b.sector == (int64_t)sector) b.changed = false; // it holds what went to the disk
}

void dos_buffers::write_out() {
    for (buffer &b : buffers_) {
        if (b.sector < 0 || !b.changed) continue;
        put((uint32_t)b.sector);
        b.changed = false;
    }
}

void dos_buffers::write_out_and_free() {
    write_out();
    for (buffer &b : buffers_) {
        if (b.sector >= 0) b.held = read_((uint32_t)b.sector);
        b.sector = -1;
    }
}
