// korvite-page.js -- the page's side of the web disk: the glue the browser
// forces and nothing more. It fills the engine's in-memory file system with
// the disk's files, queues the browser's events raw for the engine
// (platform/web/events.cpp), draws the frames the engine hands it, runs the
// sound worklet (korvite-audio.js) and shows what the engine says (a message
// box, the end of the run). What an event means is the engine's to decide.
'use strict';
(() => {
    const config = JSON.parse(document.getElementById('korvite-disk').textContent);
    const canvas = document.getElementById('korvite-canvas');
    const context = canvas.getContext('2d');

    // Kinds of event and of sound answer, as platform/web/events.cpp and
    // platform/web/audio.cpp number them.
    const POINTER = 1, KEY = 2, VIEW = 3, AUDIO = 4, MEDIA = 5;
    const MOVE = 0, PRESS = 1, RELEASE = 2;
    const OPENED = 1, LOADED = 2;
    const LOAD = 7;  // the worklet's command that takes a module's bytes
    // The media session's playback states, as platform/web/media.cpp numbers them.
    const PLAYBACK = ['none', 'playing', 'paused'];
    const session = navigator.mediaSession;

    const events = [];
    let waker = null;      // ends the engine's wait, while it waits
    let framePending = false;
    let running = true;    // until the run ends
    let audio = null;      // {context, node, tags} once the output is open
    let wakeLock = null;
    let album = '';        // the disk's title, in the media session
    const offered = [];    // the media session's actions the disk took

    function queue(event) {
        if (!running) return;
        events.push(event);
        if (waker) waker();
    }

    // The file of base64 text the single page holds under id, as bytes.
    function inline(id) {
        const text = document.getElementById(id).textContent;
        const binary = atob(text.replace(/\s+/g, ''));
        const bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
        return bytes;
    }

    // A file of the disk as bytes, or null when it cannot be had (a missing
    // file, or a folder opened from file://, where browsers refuse fetch).
    async function file(entry) {
        let bytes = null;
        if (entry.inline) {
            bytes = inline(entry.inline);
        } else {
            try {
                const response = await fetch(entry.src);
                if (response.ok) bytes = new Uint8Array(await response.arrayBuffer());
            } catch (e) {
                return null;
            }
        }
        // A host may have undone the compression already (Content-Encoding).
        if (bytes && entry.gzip && bytes[0] === 0x1f && bytes[1] === 0x8b) {
            const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
            bytes = new Uint8Array(await new Response(stream).arrayBuffer());
        }
        return bytes;
    }

    // The worklet's code is made ready from the start, beside everything
    // else the page loads: the output opens the sooner. A file:// page may
    // not load a worklet from a Blob, but from a data: URL it may.
    const workletUrl = file(config.worklet).then(code => {
        if (!code) throw new Error((config.worklet.src || 'the sound') + ' cannot be read');
        return 'data:text/javascript;charset=utf-8,' +
               encodeURIComponent(new TextDecoder().decode(code));
    });
    workletUrl.catch(() => {});  // reported when the output opens

    // The switches after the address's "?", as the program's arguments.
    function switches() {
        const query = location.search.replace(/^\?/, '');
        return query ? query.split('&').map(decodeURIComponent) : [];
    }

    const korvite = {
        screen: {width: canvas.width, height: canvas.height},  // as the page declares it
        disk_path: '/' + config.program,
        frames: 0,   // animation frames seen
        shown: 0,    // frames put on the canvas
        first_shown: -1,  // performance.now() when the first was

        // The oldest event queued: {kind, numbers, text}, or undefined.
        take() {
            return events.shift();
        },

        // Resolves after ms (negative: no limit), at the next animation frame
        // when frame is set, or once an event is queued.
        sleep(ms, frame) {
            return new Promise(resolve => {
                let timer = 0;
                const wake = () => {
                    if (timer) clearTimeout(timer);
                    waker = null;
                    resolve();
                };
                if (events.length) return resolve();
                waker = wake;
                if (ms >= 0) timer = setTimeout(wake, ms);
                if (frame && !framePending) {
                    framePending = true;
                    requestAnimationFrame(() => {
                        framePending = false;
                        korvite.frames++;
                        if (waker) waker();
                    });
                }
            });
        },

        put(pixels, width, height) {
            context.putImageData(new ImageData(pixels, width, height), 0, 0);
            if (korvite.shown++ === 0) korvite.first_shown = performance.now();
        },

        show_size(width, height) {
            canvas.style.width = width + 'px';
            canvas.style.height = height + 'px';
        },

        set_canvas(width, height, shown) {
            if (canvas.width !== width) canvas.width = width;
            if (canvas.height !== height) canvas.height = height;
            canvas.hidden = !shown;
        },

        set_cursor(shown) {
            canvas.style.cursor = shown ? '' : 'none';
        },

        box(caption, text, error) {
            (error ? console.error : console.log)(caption + ': ' + text);
            const box = document.getElementById('korvite-box');
            box.querySelector('.caption').textContent = caption;
            box.querySelector('.text').textContent = text;
            box.hidden = false;
            box.querySelector('button').focus();
        },

        keep_awake(awake) {
            if (awake && !wakeLock && navigator.wakeLock) {
                wakeLock = navigator.wakeLock.request('screen').catch(() => null);
            } else if (!awake && wakeLock) {
                wakeLock.then(lock => lock && lock.release()).catch(() => {});
                wakeLock = null;
            }
        },

        ended(code) {
            running = false;
            events.length = 0;
            korvite.media_stop();
            if (audio) audio.context.close().catch(() => {});
            korvite.keep_awake(false);
            document.getElementById('korvite-ended').hidden = false;
            document.body.dataset.ended = String(code);
        },

        // Opens the output at rate: true when it is there. The worklet then
        // loads, and once it is ready (or cannot be) the page answers OPENED;
        // commands sent meanwhile wait for it.
        audio_open(rate) {
            // Buffers sized for playback: the browser's audio threads wake a
            // few times less often (a pause is heard within about 0.1 s).
            let sound;
            try {
                sound = new AudioContext({sampleRate: rate, latencyHint: 'playback'});
            } catch (e) {
                try {
                    sound = new AudioContext();
                } catch (e) {
                    console.error('korvite: the sound cannot start: ' + e);
                    return false;
                }
            }
            audio = {context: sound, node: null, waiting: []};
            korvite.audio = audio;
            // A gesture before the output opened lets it run at once.
            if (navigator.userActivation && navigator.userActivation.hasBeenActive) resumeSound();
            (async () => {
                await sound.audioWorklet.addModule(await workletUrl);
                const node = new AudioWorkletNode(sound, 'korvite-audio',
                    {numberOfInputs: 0, outputChannelCount: [2]});
                await new Promise((resolve, reject) => {
                    node.port.onmessage = e => (e.data === 'ready' ? resolve() : reject(e.data));
                });
                // A loaded module's texts wait here for the engine to ask.
                node.port.onmessage = e => {
                    if (e.data[0] === LOADED)
                        audio.tags = {music: e.data[1], title: e.data[4], artist: e.data[5]};
                    queue({kind: AUDIO, numbers: e.data.slice(0, 4)});
                };
                node.connect(sound.destination);
                audio.node = node;
                for (const [message, transfer] of audio.waiting) node.port.postMessage(message, transfer);
                audio.waiting = [];
                queue({kind: AUDIO, numbers: [OPENED, 1]});
            })().catch(e => {
                console.error('korvite: the sound cannot start: ' + e);
                queue({kind: AUDIO, numbers: [OPENED, 0]});
            });
            return true;
        },

        audio_command(op, music, moves, order, row) {
            post([op, music, moves, order, row], []);
        },

        audio_load(music, bytes) {
            post([LOAD, music, bytes], [bytes.buffer]);
        },

        // The title and artist of the module loaded as music, or null.
        audio_tags(music) {
            const tags = audio && audio.tags;
            return tags && tags.music === music ? tags : null;
        },

        media_start(title) {
            album = title;
        },

        // An action of the media session (a media key, the browser's or the
        // system's controls) becomes an event for the engine to decide on.
        media_offer(action) {
            if (!session) return;
            try {
                session.setActionHandler(action, () => {
                    resumeSound();
                    queue({kind: MEDIA, numbers: [], text: action});
                });
                offered.push(action);
            } catch (e) {
                // an action this browser does not know
            }
        },

        media_update(state, title, artist, duration, position) {
            if (!session) return;
            session.metadata = title === null ? null : new MediaMetadata({title, artist, album});
            session.playbackState = PLAYBACK[state];
            try {
                if (title !== null && duration > 0)
                    session.setPositionState({duration, playbackRate: 1,
                                              position: Math.min(position, duration)});
                else
                    session.setPositionState();
            } catch (e) {
                // a browser without position state
            }
        },

        media_stop() {
            if (!session) return;
            for (const action of offered.splice(0)) session.setActionHandler(action, null);
            session.metadata = null;
            session.playbackState = 'none';
        },
    };

    function post(message, transfer) {
        if (!audio) return;
        if (audio.node) audio.node.port.postMessage(message, transfer);
        else audio.waiting.push([message, transfer]);
    }

    // Browsers start sound only after a gesture: the first press or key.
    function resumeSound() {
        if (audio && audio.context.state === 'suspended') audio.context.resume().catch(() => {});
    }

    function pointer(action, e) {
        const r = canvas.getBoundingClientRect();
        queue({kind: POINTER,
               numbers: [action, e.clientX - r.left, e.clientY - r.top, r.width, r.height, e.button,
                         e.buttons]});
    }
    canvas.addEventListener('pointerdown', e => {
        resumeSound();
        canvas.setPointerCapture(e.pointerId);
        pointer(PRESS, e);
    });
    canvas.addEventListener('pointermove', e => pointer(MOVE, e));
    canvas.addEventListener('pointerup', e => pointer(RELEASE, e));
    canvas.addEventListener('contextmenu', e => e.preventDefault());

    // Keys that would move the page or its focus stay with the disk.
    const still = new Set(['Space', 'ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown', 'PageUp',
                           'PageDown', 'Home', 'End', 'Tab', 'Backspace']);
    function key(down, e) {
        if (still.has(e.code) && !e.ctrlKey && !e.metaKey) e.preventDefault();
        queue({kind: KEY, numbers: [down ? 1 : 0, e.altKey ? 1 : 0, e.repeat ? 1 : 0],
               text: e.code});
    }
    window.addEventListener('keydown', e => {
        resumeSound();
        key(true, e);
    });
    window.addEventListener('keyup', e => key(false, e));

    function view() {
        queue({kind: VIEW, numbers: [innerWidth, innerHeight, devicePixelRatio || 1]});
    }
    window.addEventListener('resize', view);
    document.addEventListener('fullscreenchange', view);
    view();

    document.querySelector('#korvite-box button').addEventListener('click', () => {
        document.getElementById('korvite-box').hidden = true;
    });
    const full = document.getElementById('korvite-fullscreen');
    if (document.fullscreenEnabled) {
        full.addEventListener('click', () => {
            if (document.fullscreenElement) document.exitFullscreen();
            else document.documentElement.requestFullscreen().catch(() => {});
        });
    } else {
        full.hidden = true;
    }

    // The engine starts once every file of the disk is in its file system.
    window.Module = {
        korvite: korvite,
        arguments: switches(),
        print: text => console.log(text),
        printErr: text => console.error(text),
        preRun: [() => {
            Module.addRunDependency('korvite-disk');
            const entries = [{name: config.program, entry: config.archive}]
                .concat(config.modules.map(m => ({name: m.name, entry: m})));
            Promise.all(entries.map(async e => ({name: e.name, bytes: await file(e.entry)})))
                .then(files => {
                    for (const f of files)
                        if (f.bytes) Module.FS.writeFile('/' + f.name, f.bytes);
                        else console.error('korvite: ' + f.name + ' cannot be read');
                    if (location.protocol === 'file:' && files.some(f => !f.bytes))
                        console.error('korvite: opened from the disk, a page cannot read the ' +
                                      'files beside it; serve the folder from a web server, ' +
                                      'or open the single page that korvite web writes');
                    Module.removeRunDependency('korvite-disk');
                });
        }],
    };
    if (config.wasm && config.wasm.inline) Module.wasmBinary = inline(config.wasm.inline);
})();
