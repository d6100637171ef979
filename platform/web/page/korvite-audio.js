// korvite-audio.js -- the sound worklet: libopenmpt (its worklet build, which
// the runtime puts before this file in one module, as `libopenmpt`) renders
// the loaded module on the browser's audio thread. It does what the engine's
// audio layer asks (platform/web/audio.cpp) and answers what it has done:
// the module loaded with its length in orders and seconds, its title and
// artist, the position it plays at, its end. A module plays once; after its end, and while the output is halted,
// the output is silence.

// Answers and commands, as platform/web/audio.cpp numbers them.
const LOADED = 2, POSITION = 3, ENDED = 4;
const PLAY = 1, START = 2, HALT = 3, SEEK = 4, DROP = 5, CLOSE = 6, LOAD = 7;

class KorviteAudio extends AudioWorkletProcessor {
    constructor() {
        super();
        this.mpt = null;
        this.module = 0;    // the libopenmpt module, 0 while none
        this.music = 0;     // the engine's handle of it
        this.playing = false;  // from its play to its end
        this.ended = false;    // played to its end
        this.running = false;  // the output runs
        this.moves = 0;     // the last position command taken
        this.order = -1;
        this.row = -1;
        this.left = 0;
        this.right = 0;
        this.frames = 0;    // room at left and right, in frames
        const waiting = [];
        this.port.onmessage = e => waiting.push(e.data);
        libopenmpt().then(mpt => {
            this.mpt = mpt;
            this.port.onmessage = e => this.command(e.data);
            for (const c of waiting) this.command(c);
            this.port.postMessage('ready');
        }, e => this.port.postMessage(String(e)));
    }

    destroy() {
        if (this.module) this.mpt._openmpt_module_destroy(this.module);
        this.module = 0;
        this.music = 0;
        this.playing = false;
        this.ended = false;
    }

    load(music, bytes) {
        const mpt = this.mpt;
        this.destroy();
        const at = mpt._malloc(bytes.length);
        mpt.HEAPU8.set(bytes, at);
        const module = mpt._openmpt_module_create_from_memory(at, bytes.length, 0, 0, 0);
        mpt._free(at);
        if (!module) {
            this.port.postMessage([LOADED, music, -1]);
            return;
        }
        mpt._openmpt_module_set_repeat_count(module, 0);
        this.module = module;
        this.music = music;
        this.port.postMessage([LOADED, music, mpt._openmpt_module_get_num_orders(module),
                               mpt._openmpt_module_get_duration_seconds(module),
                               this.metadata('title'), this.metadata('artist')]);
    }

    // The module's metadata under key (plain ASCII), as text.
    metadata(key) {
        const mpt = this.mpt;
        const at = mpt._malloc(key.length + 1);
        for (let i = 0; i < key.length; i++) mpt.HEAPU8[at + i] = key.charCodeAt(i);
        mpt.HEAPU8[at + key.length] = 0;
        const text = mpt._openmpt_module_get_metadata(this.module, at);
        mpt._free(at);
        if (!text) return '';
        const value = mpt.UTF8ToString(text);
        mpt._openmpt_free_string(text);
        return value;
    }

    command([op, music, moves, order, row]) {
        if (op === LOAD) return this.load(music, moves);  // its third item is the bytes
        const mine = this.module && music === this.music;
        switch (op) {
        case PLAY:
            if (!mine) break;
            this.mpt._openmpt_module_set_position_order_row(this.module, 0, 0);
            this.playing = true;
            this.ended = false;
            this.take(moves);
            break;
        case SEEK:
            if (!mine || this.ended) break;
            this.mpt._openmpt_module_set_position_order_row(this.module, order, row);
            this.take(moves);
            break;
        case START: this.running = true; break;
        case HALT: this.running = false; break;
        case DROP: if (mine) this.destroy(); break;
        case CLOSE: this.destroy(); this.running = false; break;
        }
    }

    // A position command taken: the next quantum reports where it plays.
    take(moves) {
        this.moves = moves;
        this.order = this.row = -1;
    }

    room(frames) {
        if (frames <= this.frames) return;
        if (this.left) this.mpt._free(this.left), this.mpt._free(this.right);
        this.left = this.mpt._malloc(4 * frames);
        this.right = this.mpt._malloc(4 * frames);
        this.frames = frames;
    }

    process(inputs, outputs) {
        if (!this.module || !this.playing || !this.running) return true;  // silence
        const mpt = this.mpt, out = outputs[0], frames = out[0].length;
        this.room(frames);
        let done = 0;
        while (done < frames) {
            const n = mpt._openmpt_module_read_float_stereo(this.module, sampleRate, frames - done,
                                                            this.left + 4 * done,
                                                            this.right + 4 * done);
            if (n === 0) break;
            done += n;
        }
        out[0].set(mpt.HEAPF32.subarray(this.left >> 2, (this.left >> 2) + done));
        out[1].set(mpt.HEAPF32.subarray(this.right >> 2, (this.right >> 2) + done));
        if (done < frames) {
            this.playing = false;
            this.ended = true;
            this.port.postMessage([ENDED, this.music]);
            return true;
        }
        const order = mpt._openmpt_module_get_current_order(this.module);
        const row = mpt._openmpt_module_get_current_row(this.module);
        if (order !== this.order || row !== this.row) {
            this.order = order;
            this.row = row;
            this.port.postMessage([POSITION, this.moves, order, row]);
        }
        return true;
    }
}

registerProcessor('korvite-audio', KorviteAudio);
