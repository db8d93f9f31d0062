/*
 * Resolves each parameter id once into a handle holding a pointer to its live atomic and its
 * default, then builds per-block snapshots from those handles for the voice, the effects, the
 * sequencer and a trigger. Every field goes through Handle::load, so a non-finite raw value comes
 * out as the parameter's default. Integer settings pass through asInt, which truncates toward
 * zero, and switches through isOn, which needs a value above 0.5.
 */
#include "engine/ParameterHandles.h"

ParameterHandles::ParameterHandles (const ParameterSource& source)
{
    // Only the pointer and the default outlive the constructor, so the atomics the source hands
    // out must stay alive as long as these handles.
    const auto get = [&source] (const char* id) { return Handle { source.rawValue (id), source.defaultValue (id) }; };

    // Every handle a snapshot reads must be filled here: a handle left with its null pointer would
    // be dereferenced by load.
    model = get ("model");
    lfoRate = get ("lfo_rate");
    vcoMod = get ("vco_mod");
    porta = get ("porta");
    pwm = get ("pwm");
    pwmSource = get ("pwm_src");
    mixSquare = get ("mix_sqr");
    mixSaw = get ("mix_saw");
    mixSub = get ("mix_sub");
    mixAccent = get ("mix_acc");
    vcfFreq = get ("vcf_freq");
    vcfRes = get ("vcf_res");
    vcfEnv = get ("vcf_env");
    vcfMod = get ("vcf_mod");
    vcfKeyFollow = get ("vcf_kybd");
    vcaMode = get ("vca_mode");
    envAttack = get ("env_a");
    envDecay = get ("env_d");
    envSustain = get ("env_s");
    envRelease = get ("env_r");
    seqOn = get ("seq_on");
    seqMode = get ("seq_mode");
    seqNotes = get ("seq_notes");
    seqLength = get ("seq_length");
    seqGate = get ("seq_gate");
    seqDiv = get ("seq_div");
    seqAccent = get ("seq_accent");
    seqSlide = get ("seq_slide");
    seqKey = get ("seq_key");
    seqMinor = get ("seq_minor");
    seqSwing = get ("seq_swing");
    generateValue = get ("generate");
    fxOn = get ("fx_on");
    satch = get ("satch");
    delTime = get ("del_time");
    delFb = get ("del_fb");
    delMix = get ("del_mix");
    fxSync = get ("fx_sync");
    revTime = get ("rev_time");
    revSize = get ("rev_size");
    revMix = get ("rev_mix");
    bbTriangle = get ("bb_tri");
    bbDrive = get ("bb_drive");
    bbDistortion = get ("bb_dist");
    bbCutoffStep = get ("bb_cstep");
    secLfo = get ("sec_lfo");
    secVco = get ("sec_vco");
    secMixer = get ("sec_mixer");
    secVcf = get ("sec_vcf");
    secVca = get ("sec_vca");
    secEnv = get ("sec_env");
    polyMode = get ("poly");
    grit = get ("grit");
    volume = get ("volume");
}

VoiceParameters ParameterHandles::voice() const noexcept
{
    VoiceParameters p;
    // Each field is a separate atomic load, so one snapshot can mix values from before and after a
    // concurrent host write.
    p.model = model.load();
    p.lfoRate = lfoRate.load();
    p.vcoMod = vcoMod.load();
    p.pwm = pwm.load();
    p.pwmSource = pwmSource.load();
    p.mixSquare = mixSquare.load();
    p.mixSaw = mixSaw.load();
    p.mixSub = mixSub.load();
    p.vcfFreq = vcfFreq.load();
    p.vcfRes = vcfRes.load();
    p.vcfEnv = vcfEnv.load();
    p.vcfMod = vcfMod.load();
    p.vcfKeyFollow = vcfKeyFollow.load();
    p.vcaMode = vcaMode.load();
    p.envAttack = envAttack.load();
    p.envDecay = envDecay.load();
    p.envSustain = envSustain.load();
    p.envRelease = envRelease.load();
    p.bbTriangle = bbTriangle.load();
    p.bbDrive = bbDrive.load();
    p.bbDistortion = bbDistortion.load();
    p.bbCutoffStep = bbCutoffStep.load();
    p.secLfo = secLfo.load();
    p.secVco = secVco.load();
    p.secMixer = secMixer.load();
    p.secVcf = secVcf.load();
    p.secVca = secVca.load();
    p.secEnv = secEnv.load();
    p.grit = grit.load();
    p.volume = volume.load();
    return p;
}

EffectsParameters ParameterHandles::effects() const noexcept
{
    EffectsParameters p;
    // Read once per call; the effects chain sees only what was loaded at that moment.
    p.fxOn = fxOn.load();
    p.satch = satch.load();
    p.delTime = delTime.load();
    p.delFb = delFb.load();
    p.delMix = delMix.load();
    p.fxSync = fxSync.load();
    p.revTime = revTime.load();
    p.revSize = revSize.load();
    p.revMix = revMix.load();
    return p;
}

kr417::SequencerSettings ParameterHandles::sequencer() const noexcept
{
    kr417::SequencerSettings s;
    // Truncation: a raw 2.9 gives mode 2, and -0.5 gives 0.
    s.mode = asInt (seqMode);
    s.notes = asInt (seqNotes);
    s.length = asInt (seqLength);
    s.division = asInt (seqDiv);
    // Gate and swing stay float percentages, unlike the truncated settings around them.
    s.gatePercent = seqGate.load();
    s.accent = asInt (seqAccent);
    s.slide = asInt (seqSlide);
    s.key = asInt (seqKey);
    // On only above 0.5: a raw 0.6 gives minor, 0.5 does not.
    s.minor = isOn (seqMinor);
    s.swingPercent = seqSwing.load();
    return s;
}

TriggerSettings ParameterHandles::trigger (double sampleRate) const noexcept
{
    // Brace-initialised in the order of TriggerSettings' members: rate, portamento, the model as
    // an integer, accent mix.
    return { sampleRate, porta.load(), asInt (model), mixAccent.load() };
}
