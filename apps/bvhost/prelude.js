// The script side of bvhost: the globals a script sees, written in JavaScript over the native
// helpers. A control is a Proxy whose traps turn property reads, assignments and calls into
// late-bound calls by name; dates, typed values and by-reference boxes are small classes the
// native side recognises by their `__bv` kind. Compiled into bvhost as a Qt resource; evaluated,
// it is a function of the native helpers, the host services and the script's arguments that
// returns the factories the native side calls back.
(function (native, host, scriptArgs) {
'use strict';

// Each native helper read off its object once: every read of one makes a new function object,
// which the collector then has to sweep, on every property a script touches.
const natives = Object.freeze({
    call: native.call,
    checkSerial: native.checkSerial,
    connectEvents: native.connectEvents,
    createObject: native.createObject,
    get: native.get,
    has: native.has,
    makeDate: native.makeDate,
    newFont: native.newFont,
    print: native.print,
    put: native.put,
    saveObject: native.saveObject,
    splitDate: native.splitDate,
    typeName: native.typeName,
});

function makeError(number, source, description) {
    const error = new Error(description);
    error.number = number;
    error.source = source;
    error.description = description;
    return error;
}

function pad(number, width) { return String(number).padStart(width, '0'); }

class BvDate {
    constructor(serial) {
        const parts = natives.splitDate(serial);
        this.serial = serial;
        if (parts) {
            this.year = parts[0];
            this.month = parts[1];
            this.day = parts[2];
        }
        Object.freeze(this);
    }
    get __bv() { return 'date'; }
    toString() {
        return this.year === undefined ? String(this.serial)
                                       : pad(this.year, 4) + '-' + pad(this.month, 2) + '-' + pad(this.day, 2);
    }
}

class BvTyped {
    constructor(type, value) { this.type = type; this.value = value; Object.freeze(this); }
    get __bv() { return 'typed'; }
    toString() { return 'Typed(' + this.type + ', ' + show(this.value) + ')'; }
}

class BvBox {
    constructor(value) { this.value = value; }
    get __bv() { return 'ref'; }
    toString() { return 'ByRef(' + show(this.value) + ')'; }
}

const proxies = new Map();
// Names a proxy answers itself; what the language asks of any object (then, toJSON, valueOf,
// constructor) is no member of it.
const notMembers = new Set(['__bv', '__bvId', 'then', 'toJSON', 'valueOf', 'constructor', 'toString']);

function proxyHandler(id) {
    return {
        get(target, name) {
            if (typeof name === 'symbol') return undefined;
            if (!notMembers.has(name)) return natives.get(id, name);
            switch (name) {
            case '__bv': return 'obj';
            case '__bvId': return id;
            case 'toString': return () => '[object ' + natives.typeName(id) + ']';
            }
            return undefined;
        },
        set(target, name, value) {
            if (typeof name === 'symbol') return false;
            natives.put(id, name, [], value, 'auto');
            return true;
        },
        has(target, name) { return typeof name === 'string' && natives.has(id, name); },
        deleteProperty() { return false; },
        defineProperty() { return false; },
        ownKeys() { return []; },
    };
}

function proxyFor(id) {
    let proxy = proxies.get(id);
    if (!proxy) {
        proxy = new Proxy({}, proxyHandler(id));
        proxies.set(id, proxy);
    }
    return proxy;
}

// One function per object and name, made the first time: `obj.Refresh()` reads the member
// before it calls it.
const memberFunctions = new Map();

function memberFunction(id, name) {
    const key = id + ':' + name;
    let call = memberFunctions.get(key);
    if (!call) {
        call = function (...args) { return natives.call(id, name, args, 'auto'); };
        Object.defineProperty(call, 'name', {value: name});
        memberFunctions.set(key, call);
    }
    return call;
}

function isProxy(value) { return value !== null && typeof value === 'object' && value.__bv === 'obj'; }

function idOf(object) {
    if (isProxy(object)) return object.__bvId;
    throw makeError(424, 'bvhost', 'Object required: ' + show(object) + ' is no object of a server');
}

function isDate(value) { return value instanceof BvDate; }

function show(value) {
    if (typeof value === 'string') return JSON.stringify(value);
    if (isDate(value)) return 'CDate("' + value + '")';
    if (isProxy(value)) return String(value);
    if (value instanceof BvTyped || value instanceof BvBox) return value.toString();
    if (Array.isArray(value)) return '[' + value.map(show).join(', ') + ']';
    if (value !== null && typeof value === 'object') {
        return '{' + Object.keys(value).map(key => key + ': ' + show(value[key])).join(', ') + '}';
    }
    return String(value);
}

function same(actual, expected) {
    if (isDate(actual) || isDate(expected)) return isDate(actual) && isDate(expected) && actual.serial === expected.serial;
    if (isProxy(actual) || isProxy(expected)) return actual === expected;
    if (typeof actual === 'number' && typeof expected === 'number') {
        return actual === expected || (Number.isNaN(actual) && Number.isNaN(expected));
    }
    if (Array.isArray(actual) || Array.isArray(expected)) {
        return Array.isArray(actual) && Array.isArray(expected) && actual.length === expected.length &&
               actual.every((item, i) => same(item, expected[i]));
    }
    if (actual !== null && expected !== null && typeof actual === 'object' && typeof expected === 'object') {
        const keys = Object.keys(actual);
        return keys.length === Object.keys(expected).length &&
               keys.every(key => Object.prototype.hasOwnProperty.call(expected, key) && same(actual[key], expected[key]));
    }
    return actual === expected;
}

// A modal dialog for Host.onModal's and Host.onDialog's handlers, valid while the handler runs.
function makeDialog(driver) {
    return Object.freeze({
        name: driver.name(),
        get caption() { return driver.caption(); },
        isMessageBox: driver.isMessageBox(),
        names: driver.names(),
        isOpen: () => driver.isOpen(),
        text: part => driver.text(String(part)),
        widget(part) {
            const found = driver.widget(String(part));
            if (found === null) {
                throw makeError(5, 'bvhost', 'Invalid procedure call or argument: the dialog ' + driver.name() +
                                             ' has no part ' + show(String(part)));
            }
            return found;
        },
        press: button => driver.press(String(button)),
        key: key => driver.key(String(key)),
        close: () => driver.close(),
    });
}

// The property-page frame that Host.propertyPages opened.
function makePages(driver) {
    return Object.freeze({
        check: (name, value) => driver.check(String(name), value),
        pick: (name, index) => driver.pick(String(name), index),
        apply: () => driver.apply(),
        get changed() { return driver.changed(); },
        widget: name => driver.widget(String(name)),
        get preview() { return driver.preview(); },
        close: () => { driver.close(); },
    });
}

function handlerOrNull(handler) { return handler === undefined ? null : handler; }

function toSize(size) { return size === undefined ? {} : size; }

const globals = {
    CreateObject(progId, size) { return natives.createObject(String(progId), toSize(size), undefined, false, null); },
    LoadObject(progId, bag, sinks, size) {
        return natives.createObject(String(progId), toSize(size), bag, true, sinks === undefined ? null : sinks);
    },
    SaveObject(object, path) { return natives.saveObject(idOf(object), path === undefined ? '' : String(path)); },

    Get(object, name, ...args) { return natives.call(idOf(object), String(name), args, 'get'); },
    Let(object, name, ...args) {
        if (args.length === 0) throw makeError(450, 'bvhost', 'Let needs a value to assign');
        const value = args.pop();
        natives.put(idOf(object), String(name), args, value, 'let');
    },
    SetRef(object, name, value) { natives.put(idOf(object), String(name), [], value, 'ref'); },
    Call(object, name, ...args) { return natives.call(idOf(object), String(name), args, 'method'); },

    CDate(first, month, day) {
        if (arguments.length >= 3) return new BvDate(natives.makeDate(first, month, day, false));
        if (isDate(first)) return first;
        if (typeof first === 'number') return new BvDate(natives.checkSerial(first));
        const match = typeof first === 'string' && /^\s*(\d{1,4})-(\d{1,2})-(\d{1,2})\s*$/.exec(first);
        if (match) return new BvDate(natives.makeDate(+match[1], +match[2], +match[3], true));
        throw makeError(13, 'bvhost', 'Type mismatch: ' + show(first) + ' is no date');
    },
    Typed(type, value) { return new BvTyped(String(type), value); },
    ByRef(value) { return new BvBox(value); },
    NewFont(properties) { return natives.newFont(properties === undefined ? {} : properties); },
    Connect(object, handlers) {
        if (handlers === null || typeof handlers !== 'object') {
            throw makeError(13, 'bvhost', 'Type mismatch: Connect takes an object of event handlers');
        }
        natives.connectEvents(idOf(object), handlers);
    },

    Host: Object.freeze({
        setToday(year, month, day) { host.setToday(year, month, day); },
        setLocale(name) { host.setLocale(name === undefined ? '' : String(name)); },
        refuseEdits(object, flag) { host.refuseEdits(idOf(object), flag === undefined ? true : !!flag); },
        changeNotices(object) { return host.changeNotices(idOf(object)); },
        paints(object) { return host.paints(idOf(object)); },
        invalidated(object) { return host.invalidated(idOf(object)); },
        mouseDown(object, x, y, button, shift) {
            host.mouse(idOf(object), 'down', x, y, button === undefined ? 1 : button, shift === undefined ? 0 : shift);
        },
        click(object, x, y, button, shift) {
            host.mouse(idOf(object), 'click', x, y, button === undefined ? 1 : button, shift === undefined ? 0 : shift);
        },
        dblClick(object, x, y) { host.mouse(idOf(object), 'dblclick', x, y, 1, 0); },
        key(object, key, modifiers) { host.key(idOf(object), String(key), modifiers === undefined ? '' : String(modifiers)); },
        type(object, text) { host.typeText(idOf(object), String(text)); },
        focus(object, child) { host.focus(idOf(object), String(child)); },
        focused(object) { return host.focused(idOf(object)); },
        pick(object, child, index) { return host.pick(idOf(object), String(child), index); },
        press(object, child) { host.press(idOf(object), String(child)); },
        widget(object, child) { return host.widget(idOf(object), String(child)); },
        resize(object, width, height) { host.resize(idOf(object), width, height); },
        pixel(object, x, y) { return host.pixel(idOf(object), x, y); },
        close(object) { host.close(idOf(object)); },
        onDialog(object, handler) { host.onDialog(idOf(object), handlerOrNull(handler)); },
        // Every modal dialog's, where no control's own handler answers it.
        onModal(handler) { host.onDialog(0, handlerOrNull(handler)); },
        propertyPages(objects) {
            return host.propertyPages((Array.isArray(objects) ? objects : [objects]).map(idOf));
        },
        snapshot(object, path, options) {
            host.snapshot(idOf(object), String(path), !!(options && options.children));
        },
    }),

    args: Object.freeze(scriptArgs.slice()),
    print(...values) { natives.print(values.map(v => typeof v === 'string' || isDate(v) ? String(v) : show(v)).join(' ')); },
    assert(condition, message) {
        if (!condition) throw new Error('assertion failed' + (message === undefined ? '' : ': ' + message));
    },
    assertEqual(actual, expected, message) {
        if (!same(actual, expected)) {
            throw new Error((message === undefined ? 'assertEqual' : message) + ': expected ' + show(expected) +
                            ', got ' + show(actual));
        }
    },
    assertThrows(action, number) {
        try {
            action();
        } catch (error) {
            if (number !== undefined && error.number !== number) {
                throw new Error('assertThrows: expected error ' + number + ', got ' +
                                (error.number === undefined ? String(error) : error.number + ' ' + error.description));
            }
            return error;
        }
        throw new Error('assertThrows: nothing was thrown' + (number === undefined ? '' : ', expected error ' + number));
    },
};
const global = Function('return this')();
for (const name of Object.keys(globals)) {
    Object.defineProperty(global, name, {value: globals[name], writable: true, configurable: true, enumerable: false});
}

return {makeDate: serial => new BvDate(serial), proxyFor, memberFunction, makeBox: value => new BvBox(value), makeDialog,
        makePages, makeError};
})
