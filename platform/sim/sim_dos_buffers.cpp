#include "sim_dos_buffers.h"

void dos_buffers::put(uint32_t sector) {
    bool fat = sector >= first_fat_ && sector < first_fat_ + fat_sectors_;
    for (uint32_t copy = 0; copy < (fat ? fat_count_ : 1); copy++)
        write_(sector + copy * fat_sectors_);
}

void dos_buffers::use(uint32_t sector, bool change) {
    for (size_t i = 0; i < buffers_.size(); i++) {
        if (buffers_[i].sector != sector) continue;
        buffer b = buffers_[i];
        buffers_.erase(buffers_.begin() + (long)i);
        b.changed = b.changed || change;
        buffers_.push_back(b);
        return;
    }
    if (buffers_.size() == COUNT) {
        if (buffers_.front().changed) put(buffers_.front().sector);
        buffers_.erase(buffers_.begin());
    }
    buffers_.push_back({sector, change});
}

void dos_buffers::write_through(uint32_t sector) {
    write_(sector);
    for (buffer &b : buffers_)
        if (b.sector == sector) b.changed = false; // it holds what went to the disk
}

void dos_buffers::write_out() {
    for (buffer &b : buffers_) {
        if (!b.changed) continue;
        put(b.sector);
        b.changed = false;
    }
}

void dos_buffers::write_out_and_free() {
    write_out();
    buffers_.clear();
}
