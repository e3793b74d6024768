function [get, set_, reset] = nested_closures(initial)
% Nested functions sharing a variable, returned as handles.
value = initial;
history = {};
get = @get_value;
set_ = @set_value;
reset = @() set_value(initial);

    function v = get_value()
        v = value;
    end

    function set_value(v)
        history{end+1} = value;
        value = v;
        log_change();
        function log_change()
            fprintf('changed %d times\n', numel(history));
        end
    end
end
