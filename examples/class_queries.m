% Script using classes: meta-class queries, handles to methods, and
% listeners with anonymous callbacks.
mc = ?TemperatureSensor;
props = {mc.PropertyList.Name};
isSub = any(strcmp('SensorBase', {mc.SuperclassList.Name}));
metaBase = ?SensorBase;
if metaBase < ?handle
    disp('SensorBase is a handle class')
end

s = TemperatureSensor('lab', 0.5);
lh = addlistener(s, 'NewSample', @(src, evt) fprintf('sample %g\n', src.Samples(end)));
for k = 1:3
    read(s);
end
delete(lh);

callbacks = {@read, @(x) mean(x), @disp};
for k = 1:numel(callbacks)
    callbacks{k}(s);
end

lvl = Level.fromValue(6);
fprintf('%s level (%d)\n', label(lvl), int32(lvl));
