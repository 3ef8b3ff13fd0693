# make run   : install what is missing, build, play the opening in the console host
# make test  : the same set-up, then every test
# make bench : the benchmarks
# make fuzz  : builds the fuzz targets (clang 14) and runs each for FUZZ_SECONDS (300)
# make format: formats every C++ file of the tree (.clang-format); make format-check fails on a
#              file that is not formatted (CI runs it)
BUILD ?= build
CLANG_FORMAT ?= clang-format-14
SOURCES = $(shell find include src tools tests bench fuzz -name '*.cpp' -o -name '*.hpp')
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 300
LOOKBOOK = $(BUILD)/lookbook

OPENING = 0_1 0_2 0_3 0_4 0_5 0_5b 0_6

.PHONY: setup build run test bench fuzz format format-check clean

setup:
	@scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@for story in $(OPENING); do \
	  if [ -f content/serif/serifdata_$$story.json ]; then $(LOOKBOOK) play $$story || exit 1; fi; \
	done
	@if [ -f content/world/worldmap.json ]; then $(LOOKBOOK) world; fi
	@if [ -f content/map/mapdata_100.json ]; then $(LOOKBOOK) map 100 10; fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/lookbook_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
	  --benchmark_min_time=0.1 --benchmark_report_aggregates_only=true

fuzz:
	@scripts/setup.sh clang-14 libclang-rt-14-dev
	JOBS=$(JOBS) scripts/fuzz.sh $(FUZZ_SECONDS)

format:
	@$(CLANG_FORMAT) -i $(SOURCES)

format-check:
	@$(CLANG_FORMAT) --dry-run --Werror $(SOURCES)
	@! LC_ALL=C.UTF-8 grep -nE '^.{101,}' $(SOURCES) || (echo "lines over 100 columns" && false)

clean:
	rm -rf $(BUILD) build-asan build-clang build-tsan build-fuzz
