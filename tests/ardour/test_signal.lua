ardour {
	["type"]    = "dsp",
	name        = "Wahwah Test Signal",
	category    = "Utility",
	license     = "MIT",
	author      = "kv:Wahwah tests",
	description = [[A stereo signal that depends only on the transport position, so that two exports of the same range carry the same samples: a swelling chord over pseudo-random noise. Silent while the transport stands.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

function dsp_run (ins, outs, n_samples)
	local rolling = Session:transport_rolling ()
	local start = Session:transport_sample ()
	local rate = Session:nominal_sample_rate ()
	for c = 1, 2 do
		local a = outs[c]:array ()
		for s = 1, n_samples do
			if rolling then
				local n = start + s - 1
				local t = n / rate
				local noise = ((n * 1103515245 + 12345 * c) % 2147483648) / 1073741824 - 1
				local swell = 0.5 * (1 - math.cos (2 * math.pi * 1.5 * t))
				a[s] = swell * (0.3 * math.sin (2 * math.pi * 110 * t) + 0.2 * math.sin (2 * math.pi * 165 * t * c)) + 0.05 * noise
			else
				a[s] = 0
			end
		end
	end
end
