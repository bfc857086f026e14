-- A headless session on the dummy backend: a stereo bus playing the test signal, exported as
-- 32-bit float WAV, either dry or through kv:Wahwah. The plug-in gets the 14 parameter integers
-- given, or, with PRESET, that program from the host's preset list, whose integers DATA then
-- names, to be checked on the host's controls.
-- One export per run: in Ardour 7.3 a session's second export now and then carries stale heap
-- bytes (text, pointers) in one to three samples of every 2048 frames, with no plug-in on the
-- bus at all, and the process then dies of heap corruption on its way out. The test signal
-- depends only on the transport position, so a dry run and a wet run export the same input.
-- Usage: ardour7-lua wahwah_session.lua SESSION_DIR EXPORT_DIR dry|wet SECONDS "a,b,...,n" [PRESET]

local sdir, edir, kind, seconds, data, preset = arg[1], arg[2], arg[3], tonumber (arg[4]), arg[5], arg[6]
assert (sdir and edir and (kind == "dry" or kind == "wet") and seconds and data,
	"usage: wahwah_session.lua SESSION_DIR EXPORT_DIR dry|wet SECONDS DATA [PRESET]")

local rate = 48000
local s = create_session (sdir, "wahwah", rate)
assert (s, "cannot create the session")
io.stderr:write ("block: " .. Session:get_block_size () .. "\n")

local routes = Session:new_audio_route (2, 2, nil, 1, "Wah", ARDOUR.PresentationInfo.Flag.AudioBus, ARDOUR.PresentationInfo.max_order)
local bus = routes:front ()
local signal = ARDOUR.LuaAPI.new_luaproc (Session, "Wahwah Test Signal")
assert (not signal:isnil (), "the test signal script is not found")
assert (bus:add_processor_by_index (signal, 0, nil, true) == 0, "cannot add the test signal")

local function export (name)
	-- Right after the bus has been set up (its processors added, configured and activated), an
	-- export now and then gets nothing from it, not even the plug-in's rest on silence: all
	-- exact zeros. Half a second of the engine running stopped lets the bus settle first.
	ARDOUR.LuaAPI.usleep (500000)
	Session:goto_start (false)
	local e = Session:simple_export ()
	assert (e:set_preset ("3c1a0c4e-8a3f-4c55-9d41-0b3b1f1a7d21"), "the float WAV export preset is not found")
	e:set_folder (edir .. "/" .. name)
	e:set_name (name)
	e:set_range (0, math.floor (seconds * rate))
	assert (e:check_outputs (), "the master bus has no outputs")
	assert (e:run_export (), "export " .. name .. " failed")
	io.stderr:write ("exported " .. name .. "\n")
end

if kind == "dry" then
	export ("dry")
	signal = nil; bus = nil; routes = nil
	collectgarbage ()
	close_session ()
	io.stderr:write ("SESSION-DONE" .. "\n")
	return
end

local wah = ARDOUR.LuaAPI.new_plugin (Session, "kv:Wahwah", ARDOUR.PluginType.VST3, "")
assert (not wah:isnil (), "kv:Wahwah (VST 3) is not found")
assert (bus:add_processor_by_index (wah, 1, nil, true) == 0, "cannot add kv:Wahwah")
local insert = wah:to_insert ()
local plugin = insert:plugin (0)
io.stderr:write ("plugin: " .. plugin:name () .. " by " .. plugin:maker () .. ", " .. plugin:parameter_count () .. " controls" .. "\n")
if preset and preset ~= "" then
	local record = plugin:preset_by_label (preset)
	assert (record, "no preset called " .. preset)
	io.stderr:write ("program: " .. record.uri .. "\n")
	assert (plugin:load_preset (record), "cannot load the preset " .. preset)
	io.stderr:write ("preset: " .. preset .. "\n")
	-- The host's own controls show the preset's values, as the plug-in reported them.
	local i = 0
	for v in string.gmatch (data, "[^,]+") do
		local shown = ARDOUR.LuaAPI.get_processor_param (wah, i, true)
		assert (shown == tonumber (v), string.format ("control %d shows %s, not %s", i, tostring (shown), v))
		i = i + 1
	end
	assert (i == 14, "14 integers expected")
else
	local i = 0
	for v in string.gmatch (data, "[^,]+") do
		assert (ARDOUR.LuaAPI.set_processor_param (wah, i, tonumber (v)), "cannot set control " .. i)
		i = i + 1
	end
	assert (i == 14, "14 integers expected")
end
export ("wet")

signal = nil; wah = nil; insert = nil; plugin = nil; bus = nil; routes = nil
collectgarbage ()
close_session ()
io.stderr:write ("SESSION-DONE" .. "\n")
