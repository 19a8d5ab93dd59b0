// The books that tell which pool holds a block: each thread registers in a
// book of its own, so pool work on one thread never waits for another, and
// a block whose pool moved to another thread is still found.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "owner_books.h"

using namespace curvanta::detail;

namespace {

// Addresses that stand for blocks; they are never read.
void* block(uintptr_t thread, uintptr_t k) {
    return reinterpret_cast<void*>((thread << 32) + 16 * (k + 1));
}

} // namespace

TEST(OwnerBooks, AThreadsOwnPoolsNeverWaitForAnotherThread) {
    std::promise<void> holding, done;
    std::thread holder([&] {
        OwnerBookHold hold;
        holding.set_value();
        done.get_future().wait();
    });
    holding.get_future().wait();
    // While the other thread holds its book, this one registers, finds and
    // forgets blocks of its own pool.
    auto work = std::async(std::launch::async, [] {
        vk_mem pool{};
        for (uintptr_t k = 0; k < 20000; ++k) {
            if (!ownerAdd(block(1, k), &pool) || ownerFind(block(1, k)) != &pool) {
                return false;
            }
        }
        for (uintptr_t k = 0; k < 20000; k += 2) {
            ownerDrop(block(1, k));
        }
        const bool kept = ownerFind(block(1, 7)) == &pool;
        ownerForgetPool(&pool);
        return kept;
    });
    const bool finished = work.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    done.set_value();
    holder.join();
    ASSERT_TRUE(finished) << "pool work waited for another thread's book";
    EXPECT_TRUE(work.get());
}

TEST(OwnerBooks, BlocksOfAPoolThatChangedThreadsAreStillFound) {
    vk_mem pool{};
    std::vector<VK_MEMNODE> nodes(50);
    // Registered on a thread that then ends.
    std::thread([&] {
        for (size_t k = 0; k < nodes.size(); ++k) {
            nodes[k] = {block(2, k), k + 1 < nodes.size() ? &nodes[k + 1] : nullptr};
            ASSERT_TRUE(ownerAdd(nodes[k].block, &pool));
        }
    }).join();
    pool.head[5] = &nodes[0];
    EXPECT_EQ(ownerFind(block(2, 3)), &pool);
    ownerDrop(block(2, 3));
    EXPECT_EQ(ownerFind(block(2, 3)), nullptr);
    nodes[2].next = &nodes[4]; // the dropped block has left the list
    // Emptied here: no entry is left in the ended thread's book.
    ownerDropPool(&pool);
    for (size_t k = 0; k < nodes.size(); ++k) {
        EXPECT_EQ(ownerFind(block(2, k)), nullptr) << k;
    }
    // A later thread takes the empty book over and works as before.
    std::thread([&] {
        vk_mem other{};
        EXPECT_TRUE(ownerAdd(block(3, 0), &other));
        EXPECT_EQ(ownerFind(block(3, 0)), &other);
        ownerForgetPool(&other);
        EXPECT_EQ(ownerFind(block(3, 0)), nullptr);
    }).join();
}
